#pragma once
// A whole-file read that stops at a size limit, for files that come from outside the program
// (a local catalogue may name a device or a huge file, or a folder, by mistake or on purpose).
#include <cstddef>
#include <filesystem>
#include <string>

namespace quorvi {

enum class FileReadProblem { None, NotFound, IsDirectory, TooLarge, ReadError };

struct BoundedFileRead {
    std::string bytes;  // empty unless problem is None
    FileReadProblem problem = FileReadProblem::None;
};

// The file's bytes when there are at most `max_bytes` of them. Reading stops one byte past the
// limit, so a file without end (a device, a pipe) gives TooLarge instead of filling memory.
BoundedFileRead read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace quorvi
