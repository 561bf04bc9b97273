#pragma once
// Whole-file reads and UTF-8 paths. Paths are UTF-8 inside the program on every platform.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// True when the file can be read and holds exactly `bytes`. Compares block by block, so a
// check of what was just written needs no second copy of it in memory.
bool file_holds(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quorvi
