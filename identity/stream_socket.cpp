/*
 * Moving a StreamSocket hands over its handle and leaves the source with none, so only one
 * destructor closes it.
 */
#include "identity/stream_socket.h"

#include <utility>

namespace quorvi {

StreamSocket::~StreamSocket() {
    close();
}

StreamSocket::StreamSocket(StreamSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)) {}

StreamSocket& StreamSocket::operator=(StreamSocket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

}  // namespace quorvi
