/*
 * Implements StreamSocket on POSIX with non-blocking sockets and poll(), turning errno values into
 * the Status values the conversation driver acts on.
 */
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>
#include <vector>

#include "identity/stream_socket.h"
#include "support/socket_address.h"

namespace quorvi {

namespace {

// Interruption and a connect still under way read as WouldBlock; running out of descriptors or
// memory reads as NoRoom, which the driver retries once another connection closes.
StreamSocket::Status status_of(int error) {
    switch (error) {
        case EAGAIN:
        case EINPROGRESS:
        case EINTR:
            return StreamSocket::Status::WouldBlock;
        case ECONNRESET:
        case EPIPE:
            return StreamSocket::Status::Reset;
        case ECONNREFUSED:
            return StreamSocket::Status::Refused;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            return StreamSocket::Status::NoRoom;
        default:
            return StreamSocket::Status::Failed;
    }
}

}  // namespace

void StreamSocket::close() {
    if (handle_ != kNone) {
        ::close(static_cast<int>(handle_));
        handle_ = kNone;
    }
}

StreamSocket::Status StreamSocket::connect(const IpAddress& address, std::uint16_t port) {
    // Closing first lets the same object reconnect; the handle is stored before connect() so the
    // failure path below releases the descriptor.
    close();
    bool ipv6 = address.family == IpAddress::Family::Ipv6;
    int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return status_of(errno);
    }
    handle_ = fd;
    sockaddr_storage target{};
    auto size = static_cast<socklen_t>(socket_address(address, port, target));
    // EINPROGRESS is the usual answer of a non-blocking connect and counts as Ok; the outcome
    // comes later through connect_result().
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), size) != 0 &&
        errno != EINPROGRESS) {
        Status status = status_of(errno);
        close();
        return status;
    }
    return Status::Ok;
}

StreamSocket::Status StreamSocket::connect_result() const {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return status_of(errno);
    }
    // SO_ERROR holds the connect's outcome once the socket turns writable; zero means connected.
    return error == 0 ? Status::Ok : status_of(error);
}

StreamSocket::Status StreamSocket::send(std::string_view bytes, std::size_t& sent) {
    sent = 0;
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE, reported as Reset, instead of
    // raising SIGPIPE.
    ssize_t count = ::send(static_cast<int>(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count < 0) {
        return status_of(errno);
    }
    sent = static_cast<std::size_t>(count);
    return Status::Ok;
}

StreamSocket::Status StreamSocket::receive(std::string& into) {
    std::array<char, 16384> buffer;
    // One recv per call, up to 16384 bytes; anything more stays with the system until the next
    // readiness.
    ssize_t count = ::recv(static_cast<int>(handle_), buffer.data(), buffer.size(), 0);
    if (count < 0) {
        return status_of(errno);
    }
    // Zero bytes from recv means the peer ended the stream.
    if (count == 0) {
        return Status::Closed;
    }
    into.append(buffer.data(), static_cast<std::size_t>(count));
    return Status::Ok;
}

void wait_for_sockets(std::span<SocketWait> waits, std::chrono::milliseconds timeout) {
    std::vector<pollfd> polled;
    polled.reserve(waits.size());
    for (const SocketWait& wait : waits) {
        polled.push_back({static_cast<int>(wait.socket->handle()),
                          static_cast<short>(wait.for_writing ? POLLOUT : POLLIN), 0});
    }
    // With nothing to poll, the wait still lasts the timeout.
    if (polled.empty()) {
        std::this_thread::sleep_for(timeout);
        return;
    }
    // A timeout or a poll error leaves every ready flag as the caller set it.
    if (poll(polled.data(), polled.size(), static_cast<int>(timeout.count())) <= 0) {
        return;
    }
    for (std::size_t index = 0; index < waits.size(); ++index) {
        // Any returned event counts, POLLERR and POLLHUP included, so a failed socket is served
        // and its error read.
        waits[index].ready = polled[index].revents != 0;
    }
}

}  // namespace quorvi
