/*
 * Wraps a Winsock TCP socket as a non-blocking StreamSocket. connect only starts the connection,
 * connect_result later reads its outcome through SO_ERROR, and send and receive move bytes.
 * wait_for_sockets polls many sockets at once. Every Winsock error passes through status_of, so
 * callers see WouldBlock when they should wait and retry. handle_ holds the SOCKET as an integer
 * and is kNone while closed.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>
#include <thread>
#include <vector>

#include "identity/stream_socket.h"
#include "support/socket_address.h"

namespace quorvi {

namespace {

// Unlisted codes become Failed. For example, WSAEWOULDBLOCK from a send into a full buffer becomes
// WouldBlock, so the caller waits and tries again.
StreamSocket::Status status_of(int error) {
    switch (error) {
        case WSAEWOULDBLOCK:
        case WSAEINPROGRESS:
        case WSAEINTR:
            return StreamSocket::Status::WouldBlock;
        case WSAECONNRESET:
        case WSAECONNABORTED:
            return StreamSocket::Status::Reset;
        case WSAECONNREFUSED:
            return StreamSocket::Status::Refused;
        case WSAEMFILE:
        case WSAENOBUFS:
            return StreamSocket::Status::NoRoom;
        default:
            return StreamSocket::Status::Failed;
    }
}

// SOCKET and std::intptr_t have the same width on Windows, so the stored handle converts back
// without loss.
SOCKET native(std::intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

}  // namespace

// A second call finds kNone and does nothing, so connect and its error paths can call it freely.
void StreamSocket::close() {
    if (handle_ != kNone) {
        closesocket(native(handle_));
        handle_ = kNone;
    }
}

StreamSocket::Status StreamSocket::connect(const IpAddress& address, std::uint16_t port) {
    // Any earlier socket is closed first, so one object can reconnect.
    close();
    bool ipv6 = address.family == IpAddress::Family::Ipv6;
    SOCKET socket = WSASocketW(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                               WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) {
        return status_of(WSAGetLastError());
    }
    handle_ = static_cast<std::intptr_t>(socket);
    // The socket is made non-blocking before connect, so connect returns at once with
    // WSAEWOULDBLOCK while the connection proceeds.
    u_long non_blocking = 1;
    if (ioctlsocket(socket, FIONBIO, &non_blocking) != 0) {
        close();
        return Status::Failed;
    }
    sockaddr_storage target{};
    int size = socket_address(address, port, target);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), size) != 0) {
        int error = WSAGetLastError();
        // WSAEWOULDBLOCK means the connection is under way: Ok here means started, not connected.
        if (error != WSAEWOULDBLOCK) {
            close();
            return status_of(error);
        }
    }
    return Status::Ok;
}

StreamSocket::Status StreamSocket::connect_result() const {
    int error = 0;
    int length = sizeof error;
    // SO_ERROR holds the pending connect's error, 0 once it has connected; WSAECONNREFUSED, for
    // example, maps to Refused.
    if (getsockopt(native(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                   &length) != 0) {
        return status_of(WSAGetLastError());
    }
    return error == 0 ? Status::Ok : status_of(error);
}

StreamSocket::Status StreamSocket::send(std::string_view bytes, std::size_t& sent) {
    sent = 0;
    // Fewer bytes than asked may be sent; the caller sends the rest from bytes.substr(sent).
    int count = ::send(native(handle_), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (count == SOCKET_ERROR) {
        return status_of(WSAGetLastError());
    }
    sent = static_cast<std::size_t>(count);
    return Status::Ok;
}

StreamSocket::Status StreamSocket::receive(std::string& into) {
    std::array<char, 16384> buffer;
    // At most 16384 bytes per call, appended after whatever into already holds.
    int count = ::recv(native(handle_), buffer.data(), static_cast<int>(buffer.size()), 0);
    if (count == SOCKET_ERROR) {
        return status_of(WSAGetLastError());
    }
    // A zero count is the peer's orderly close, reported as Closed and kept apart from Reset.
    if (count == 0) {
        return Status::Closed;
    }
    into.append(buffer.data(), static_cast<std::size_t>(count));
    return Status::Ok;
}

void wait_for_sockets(std::span<SocketWait> waits, std::chrono::milliseconds timeout) {
    std::vector<WSAPOLLFD> polled;
    polled.reserve(waits.size());
    for (const SocketWait& wait : waits) {
        // One WSAPOLLFD per wait, in the same order, so polled[index] answers waits[index].
        polled.push_back({native(wait.socket->handle()),
                          static_cast<SHORT>(wait.for_writing ? POLLWRNORM : POLLRDNORM), 0});
    }
    if (polled.empty()) {
        // With nothing to poll, the call still lasts the whole timeout.
        std::this_thread::sleep_for(timeout);
        return;
    }
    if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()),
                static_cast<INT>(timeout.count())) <= 0) {
        return;
    }
    for (std::size_t index = 0; index < waits.size(); ++index) {
        // Any revents bit counts as ready, error and hang-up included, so the next call on that
        // socket reports what happened.
        waits[index].ready = polled[index].revents != 0;
    }
}

}  // namespace quorvi
