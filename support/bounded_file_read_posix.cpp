/*
 * Reads a whole file with POSIX calls and refuses anything but a regular file of at most
 * `max_bytes`. The file is opened once, its type and size are taken from that descriptor with
 * fstat, and the bytes are read from the same descriptor, so every check and the read concern one
 * file.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "support/bounded_file_read.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

namespace {

constexpr std::size_t kReadStep = 64 * 1024;

}  // namespace

BoundedFileRead read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes) {
    // O_NONBLOCK: opening a FIFO for reading otherwise waits until a writer comes.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        return {{},
                errno == ENOENT || errno == ENOTDIR ? FileReadProblem::NotFound
                                                    : FileReadProblem::ReadError};
    }
    struct stat status {};
    // fstat, unlike stat on the path, describes the very file this descriptor opened.
    if (fstat(fd.get(), &status) != 0) {
        return {{}, FileReadProblem::ReadError};
    }
    if (S_ISDIR(status.st_mode)) {
        return {{}, FileReadProblem::IsDirectory};
    }
    if (!S_ISREG(status.st_mode)) {
        return {{}, FileReadProblem::NotRegularFile};
    }
    // The size at open is a quick refusal; the read loop still catches a file that grows after it.
    if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
        return {{}, FileReadProblem::TooLarge};
    }
    BoundedFileRead read;
    // Grows with what arrives, so a small file never costs a buffer of the limit's size.
    for (;;) {
        std::size_t remaining = max_bytes - read.bytes.size();
        std::size_t wanted = remaining < kReadStep ? remaining + 1 : kReadStep;
        std::size_t old_size = read.bytes.size();
        read.bytes.resize(old_size + wanted);
        ssize_t got = ::read(fd.get(), read.bytes.data() + old_size, wanted);
        // A read cut short by a signal read nothing, so the spare room is dropped and the step
        // retried.
        if (got < 0 && errno == EINTR) {
            read.bytes.resize(old_size);
            continue;
        }
        if (got < 0) {
            return {{}, FileReadProblem::ReadError};
        }
        read.bytes.resize(old_size + static_cast<std::size_t>(got));
        if (read.bytes.size() > max_bytes) {
            return {{}, FileReadProblem::TooLarge};
        }
        // A read of zero bytes is the end of the file.
        if (got == 0) {
            return read;
        }
    }
}

}  // namespace quorvi
