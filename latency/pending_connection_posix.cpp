/*
 * Linux half of the non-blocking connect. The constructor starts the handshake, poll waits for the
 * sockets to turn writable, and SO_ERROR then tells success from failure.
 */
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "latency/pending_connection.h"

namespace quorvi {

PendingConnection::PendingConnection(std::uint32_t address, std::uint16_t port)
    : socket_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    if (socket_ == kNoSocket) {
        return;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    started_ = std::chrono::steady_clock::now();
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        start_ = Start::Connected;
    } else if (errno == EINPROGRESS) {
        start_ = Start::Pending;
    }
}

void close_native_socket(NativeSocket socket) {
    ::close(socket);
}

bool PendingConnection::established() const {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the outcome of the finished connect: zero on success, the error code
    // otherwise.
    return getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

std::vector<std::size_t> wait_for_settled(std::span<const NativeSocket> sockets,
                                          std::chrono::milliseconds timeout) {
    std::vector<pollfd> entries;
    entries.reserve(sockets.size());
    for (NativeSocket socket : sockets) {
        entries.push_back({socket, POLLOUT, 0});
    }
    std::vector<std::size_t> settled;
    if (poll(entries.data(), entries.size(), static_cast<int>(timeout.count())) <= 0) {
        return settled;
    }
    for (std::size_t position = 0; position < entries.size(); ++position) {
        // poll sets POLLERR or POLLHUP even though only POLLOUT was asked for, so failed
        // connections count as settled too.
        if (entries[position].revents != 0) {
            settled.push_back(position);
        }
    }
    return settled;
}

}  // namespace quorvi
