#pragma once
// The names this computer answers to by itself: its host name and that name's fully qualified
// form (Windows: the computer name, its DNS host name and fully qualified DNS name). Programs
// here reach the computer itself by them, as by localhost, so the lines the system keeps for
// them (Debian's "127.0.1.1 myhost") are never rewritten.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

struct MachineNames {
    std::vector<std::string> names;  // known without asking a resolver, ASCII lower case
    // The fully qualified form when only a resolver can tell it (POSIX). Asked only for a name
    // that begins with one of `names` and a dot: a silent resolver may take seconds.
    std::function<std::optional<std::string>()> qualified_name;
};

// This computer's names, found once per process.
const MachineNames& this_machine_names();

// Compared without letter case and one final dot.
bool is_machine_name(std::string_view ascii_name, const MachineNames& machine);

}  // namespace quorvi
