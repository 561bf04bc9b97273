#include <winsock2.h>

#include "latency/pending_connection.h"

namespace quorvi {

static_assert(kNoSocket == INVALID_SOCKET);

PendingConnection::PendingConnection(std::uint32_t address, std::uint16_t port)
    : socket_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    u_long non_blocking = 1;
    if (socket_ == kNoSocket || ioctlsocket(socket_, FIONBIO, &non_blocking) != 0) {
        return;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    started_ = std::chrono::steady_clock::now();
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        start_ = Start::Connected;
    } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
        start_ = Start::Pending;
    }
}

void close_native_socket(NativeSocket socket) {
    closesocket(socket);
}

bool PendingConnection::established() const {
    int error = 0;
    int length = sizeof error;
    return getsockopt(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) ==
               0 &&
           error == 0;
}

// WSAPoll reports a failed connection with POLLERR or POLLHUP. Windows releases before 10
// version 2004 do not report it at all; such a row then fails when its time runs out instead
// of at once, which changes when it fails, not whether.
std::vector<std::size_t> wait_for_settled(std::span<const NativeSocket> sockets,
                                          std::chrono::milliseconds timeout) {
    std::vector<WSAPOLLFD> entries;
    entries.reserve(sockets.size());
    for (NativeSocket socket : sockets) {
        entries.push_back({static_cast<SOCKET>(socket), POLLWRNORM, 0});
    }
    std::vector<std::size_t> settled;
    if (WSAPoll(entries.data(), static_cast<ULONG>(entries.size()),
                static_cast<INT>(timeout.count())) <= 0) {
        return settled;
    }
    for (std::size_t position = 0; position < entries.size(); ++position) {
        if (entries[position].revents != 0) {
            settled.push_back(position);
        }
    }
    return settled;
}

}  // namespace quorvi
