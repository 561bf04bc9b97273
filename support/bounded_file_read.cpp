/*
 * Reads a whole file through std::filesystem and std::ifstream, stopping at a size limit. A
 * missing path and a folder are ruled out before opening; the bytes are then read in steps that
 * grow the string only by what arrives, and the read fails once more than `max_bytes` bytes come.
 */
#include "support/bounded_file_read.h"

#include <fstream>
#include <system_error>

namespace quorvi {

namespace {

constexpr std::size_t kReadStep = 64 * 1024;

}  // namespace

BoundedFileRead read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {{}, FileReadProblem::NotFound};
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return {{}, FileReadProblem::IsDirectory};
    }
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        return {{}, FileReadProblem::ReadError};
    }
    BoundedFileRead read;
    // Grows with what arrives, so a small file never costs a buffer of the limit's size.
    while (in) {
        std::size_t remaining = max_bytes - read.bytes.size();
        // Asking for one byte past the limit reveals an overflow: with max_bytes 100, 101 bytes
        // are asked for, and a 101st arriving means TooLarge.
        std::size_t wanted = remaining < kReadStep ? remaining + 1 : kReadStep;
        std::size_t old_size = read.bytes.size();
        read.bytes.resize(old_size + wanted);
        in.read(read.bytes.data() + old_size, static_cast<std::streamsize>(wanted));
        read.bytes.resize(old_size + static_cast<std::size_t>(in.gcount()));
        if (read.bytes.size() > max_bytes) {
            return {{}, FileReadProblem::TooLarge};
        }
    }
    if (in.bad()) {
        return {{}, FileReadProblem::ReadError};
    }
    return read;
}

}  // namespace quorvi
