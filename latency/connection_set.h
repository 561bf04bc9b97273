#pragma once
// TCP connections in flight, many at once, and the system's notice of each one settling; one
// platform half each (epoll on Linux, an I/O completion port on Windows). Looking costs only
// what has settled, not what is still open, so the thread that starts a thousand connections
// can look between starts: no connection waits to be noticed behind the others' start.
#include <memory>

#include "latency/connection_requests.h"

namespace quorvi {

class ConnectionSet final : public ConnectionRequests {
  public:
    ConnectionSet();
    ~ConnectionSet() override;  // closes every connection still open
    ConnectionSet(const ConnectionSet&) = delete;
    ConnectionSet& operator=(const ConnectionSet&) = delete;

    void plan(std::size_t ipv4_starts, std::size_t ipv6_starts) override;
    Start start(std::size_t id, const IpAddress& address, std::uint16_t port) override;
    std::vector<Settled> collect(std::chrono::milliseconds timeout) override;
    void abandon(std::size_t id) override;

  private:
    struct System;
    std::unique_ptr<System> system_;
};

}  // namespace quorvi
