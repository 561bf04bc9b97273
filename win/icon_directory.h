#pragma once
// The directory of an icon group resource (RT_GROUP_ICON): one entry per image of the icon, each
// naming the RT_ICON resource that holds the image's bytes (a PNG file or a bare DIB).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::win {

struct IconDirectoryEntry {
    SIZE size{};  // a stored 0 stands for 256
    int bit_count = 0;
    WORD image_id = 0;
};

// Every entry, or none when the directory is cut short or is not an icon's.
std::vector<IconDirectoryEntry> icon_directory_entries(std::string_view directory);

// The entry with the most pixels, the deeper colour among equals.
std::optional<IconDirectoryEntry> largest_icon_entry(std::string_view directory);

// An icon file holding just `image`, the bytes of an icon resource's image (RT_ICON) that
// `entry` describes: decoders read icon files, not the bare images the resource keeps.
std::string icon_file_of_image(const IconDirectoryEntry& entry, std::string_view image);

}  // namespace quorvi::win
