/*
 * Each PendingConnection owns exactly one socket handle: a move hands it over, and the destructor
 * closes it.
 */
#include "latency/pending_connection.h"

#include <utility>

namespace quorvi {

PendingConnection::~PendingConnection() {
    close();
}

// The source is left holding kNoSocket, so its destructor closes nothing.
PendingConnection::PendingConnection(PendingConnection&& other) noexcept
    : socket_(std::exchange(other.socket_, kNoSocket)),
      start_(other.start_),
      started_(other.started_) {}

PendingConnection& PendingConnection::operator=(PendingConnection&& other) noexcept {
    if (this != &other) {
        // The socket already held is closed before it is overwritten, or it would leak.
        close();
        socket_ = std::exchange(other.socket_, kNoSocket);
        start_ = other.start_;
        started_ = other.started_;
    }
    return *this;
}

void PendingConnection::close() {
    if (socket_ != kNoSocket) {
        close_native_socket(socket_);
        socket_ = kNoSocket;
    }
}

}  // namespace quorvi
