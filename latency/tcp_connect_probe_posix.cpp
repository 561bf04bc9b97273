#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "latency/socket_handle_posix.h"
#include "latency/tcp_connect_probe.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the pending connection settles or the deadline passes. poll, unlike select, has
// no limit on the descriptor's value, and a thousand-row check goes past 1024.
bool wait_writable(int fd, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, POLLOUT, 0};
        int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

ProbeResult TcpConnectProbe::measure(const std::string& address) const {
    std::optional<std::uint32_t> ip = parse_ipv4(address);
    if (!ip) {
        return std::nullopt;
    }
    SocketHandle socket_handle(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket_handle.get() < 0) {
        return std::nullopt;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port_);
    target.sin_addr.s_addr = *ip;

    Clock::time_point start = Clock::now();
    if (connect(socket_handle.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) !=
        0) {
        if (errno != EINPROGRESS || !wait_writable(socket_handle.get(), start + timeout_)) {
            return std::nullopt;
        }
    }
    Clock::time_point settled = Clock::now();
    // A refused or unreachable connection also makes the socket writable; only SO_ERROR tells.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket_handle.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        return std::nullopt;
    }
    return whole_milliseconds(settled - start);
}

}  // namespace quorvi
