/*
 * Measures one TCP connect on Windows. The IPv4 address is parsed, a socket is made non-blocking,
 * and connect is timed from its call until it finishes at once or select reports the socket
 * writable. SocketHandle closes the socket on every return, and any failure along the way yields
 * an empty result.
 */
#include <winsock2.h>

#include "latency/tcp_connect_probe.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one Winsock socket for the length of measure; INVALID_SOCKET is never closed, so wrapping
// the result of a failed socket() call closes nothing.
class SocketHandle {
  public:
    explicit SocketHandle(SOCKET socket) : socket_(socket) {}
    ~SocketHandle() {
        if (socket_ != INVALID_SOCKET) {
            closesocket(socket_);
        }
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    SOCKET get() const { return socket_; }

  private:
    SOCKET socket_;
};

// select rather than WSAPoll: older WSAPoll never reports a refused connection. A Windows fd_set
// is a list of handles, so one socket per set has no limit on the handle's value. A failed
// connection shows in the exception set.
bool wait_connected(SOCKET socket, Clock::time_point deadline) {
    // Rounded up, so a deadline a fraction of a microsecond away still waits at least one
    // microsecond instead of timing out at once.
    auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        return false;
    }
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    // Splits the microseconds into whole seconds and the rest: 2,500,000 becomes 2 s and 500,000
    // µs.
    timeval limit{static_cast<long>(left.count() / 1000000),
                  static_cast<long>(left.count() % 1000000)};
    // Zero means the deadline passed and a negative value means select failed; both count as no
    // connection.
    if (select(0, nullptr, &writable, &failed, &limit) <= 0) {
        return false;
    }
    return FD_ISSET(socket, &writable) && !FD_ISSET(socket, &failed);
}

}  // namespace

ProbeResult TcpConnectProbe::measure(const std::string& address) const {
    std::optional<std::uint32_t> ip = parse_ipv4(address);
    if (!ip) {
        return std::nullopt;
    }
    SocketHandle socket_handle(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (socket_handle.get() == INVALID_SOCKET) {
        return std::nullopt;
    }
    u_long non_blocking = 1;
    if (ioctlsocket(socket_handle.get(), FIONBIO, &non_blocking) != 0) {
        return std::nullopt;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port_);
    target.sin_addr.s_addr = *ip;

    Clock::time_point start = Clock::now();
    if (connect(socket_handle.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) !=
        0) {
        // A non-blocking connect that cannot finish at once reports WSAEWOULDBLOCK; any other
        // error fails the sample.
        if (WSAGetLastError() != WSAEWOULDBLOCK ||
            !wait_connected(socket_handle.get(), start + timeout_)) {
            return std::nullopt;
        }
    }
    Clock::time_point settled = Clock::now();
    int error = 0;
    int length = sizeof error;
    if (getsockopt(socket_handle.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                   &length) != 0 ||
        error != 0) {
        return std::nullopt;
    }
    return whole_milliseconds(settled - start);
}

}  // namespace quorvi
