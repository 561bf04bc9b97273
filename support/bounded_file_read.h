#pragma once
// A whole-file read that stops at a size limit, for files that come from outside the program or
// that anyone may have replaced (a local catalogue, the location databases, the pins record): a
// path may name a device, a pipe, a huge file or a folder, by mistake or on purpose.
#include <cstddef>
#include <filesystem>
#include <string>

namespace quorvi {

enum class FileReadProblem {
    None,
    NotFound,
    IsDirectory,
    NotRegularFile,  // a pipe, a device or a socket: reading it could wait for ever or never end
    TooLarge,
    ReadError,
};

struct BoundedFileRead {
    std::string bytes;  // empty unless problem is None
    FileReadProblem problem = FileReadProblem::None;
};

// The file's bytes when it is a regular file of at most `max_bytes`. The file is opened without
// waiting (a pipe with no writer would block the open) and its type checked on the open handle,
// so nothing swapped in between is read; reading stops one byte past the limit should the file
// grow meanwhile.
BoundedFileRead read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace quorvi
