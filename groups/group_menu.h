#pragma once
// The group menu as a model: what the window menu shows, top to bottom. The window program
// renders it into a Win32 menu; the command line prints it.
#include <cstdint>
#include <string>
#include <vector>

#include "source/hex_codec.h"
#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

struct MenuEntryItem {
    std::int32_t command_id = 0;
    std::string caption;
};

// The three fixed commands carry one of the program's own pictures.
enum class BuiltInPicture { None, Exit, ModeSwitch, CopyHosts };

struct MenuItem {
    enum class Kind { Group, Separator, Command };
    Kind kind = Kind::Separator;
    std::int32_t command_id = 0;  // separators and commands
    std::string section;          // groups: the group's section name
    std::string caption;          // groups and commands
    Bytes picture;                // groups and their entries: the group's ICO image
    BuiltInPicture built_in_picture = BuiltInPicture::None;
    std::vector<MenuEntryItem> entries;  // groups, top to bottom
};

// Groups in the reverse order of the group list ("|" elements become separators), each with its
// entries in the reverse order of its ID list up to the first id without an entry line; then the
// fixed part: separator, copy hosts, mode switch, exit, separator.
std::vector<MenuItem> build_group_menu(const KeyValueReader& catalogue, Language language);

}  // namespace quorvi
