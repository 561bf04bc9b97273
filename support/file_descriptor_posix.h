#pragma once
// Owns a POSIX file descriptor (a file, a socket, an epoll instance) and closes it on every way
// out. Move-only: exactly one owner closes it.
#include <unistd.h>

#include <utility>

namespace quorvi {

class FileDescriptor {
  public:
    FileDescriptor() = default;
    // Takes `fd` as returned by open, socket and the like; a negative value owns nothing.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }

    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }

    // Closes the descriptor held so far and takes `fd`.
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

    // Closes now, reporting the error that close may give for delayed writes.
    bool close_checked() { return fd_ >= 0 && ::close(release()) == 0; }

  private:
    int fd_ = -1;
};

}  // namespace quorvi
