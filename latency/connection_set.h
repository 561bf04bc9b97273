#pragma once
// TCP connections in flight, many at once, and the system's notice of each one settling; one
// platform half each (epoll on Linux, an I/O completion port on Windows). Looking costs only
// what has settled, not what is still open, so the thread that starts a thousand connections
// can look between starts: no connection waits to be noticed behind the others' start.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvi {

class ConnectionSet {
  public:
    using Clock = std::chrono::steady_clock;

    struct Settled {
        std::size_t id;
        bool established;  // false: refused, reset or unreachable
    };

    ConnectionSet();
    ~ConnectionSet();  // closes every connection still open
    ConnectionSet(const ConnectionSet&) = delete;
    ConnectionSet& operator=(const ConnectionSet&) = delete;

    // Starts connecting to `address` (network byte order) at `port` under `id`, and tells when
    // the request went out (the socket's own set-up is not part of the delay); nothing when it
    // could not be started.
    std::optional<Clock::time_point> start(std::size_t id, std::uint32_t address,
                                           std::uint16_t port);

    // The connections that settled since the last look, waiting up to `timeout` for the first
    // (zero: only look). Each is reported once and closed.
    std::vector<Settled> collect(std::chrono::milliseconds timeout);

    // Gives up on a connection that has not settled: it is closed and never reported.
    void abandon(std::size_t id);

  private:
    struct System;
    std::unique_ptr<System> system_;
};

}  // namespace quorvi
