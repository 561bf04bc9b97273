#pragma once
// Owns a socket descriptor of the Linux probes and closes it on every way out.
#include <unistd.h>

namespace quorvi {

class SocketHandle {
  public:
    explicit SocketHandle(int fd) : fd_(fd) {}
    ~SocketHandle() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace quorvi
