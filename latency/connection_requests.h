#pragma once
// Connection requests in flight and the notice of each one settling, as the TCP probe drives
// them. The system's sockets are one implementation (ConnectionSet); tests script their own.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/ip_address.h"

namespace quorvi {

class ConnectionRequests {
  public:
    using Clock = std::chrono::steady_clock;

    struct Settled {
        std::size_t id;
        bool established;  // false: refused, reset or unreachable
    };

    virtual ~ConnectionRequests() = default;

    // How many starts of each family are to come: a set may prepare their sockets meanwhile.
    virtual void plan(std::size_t ipv4_starts, std::size_t ipv6_starts) {
        static_cast<void>(ipv4_starts);
        static_cast<void>(ipv6_starts);
    }

    struct Start {
        // When the request went out (the socket's own set-up is not part of the delay); nothing
        // when it could not be started.
        std::optional<Clock::time_point> sent;
        // Not started because the system has no socket to spare now: one that another request
        // gives back may let it start later.
        bool out_of_sockets = false;
    };

    // Starts connecting to `address` (either family) at `port` under `id`.
    virtual Start start(std::size_t id, const IpAddress& address, std::uint16_t port) = 0;

    // The connections that settled since the last look, waiting up to `timeout` for the first
    // (zero: only look), the whole time when none is open: the next samples may not be due yet.
    // Each is reported once and closed.
    virtual std::vector<Settled> collect(std::chrono::milliseconds timeout) = 0;

    // Gives up on a connection that has not settled: it is closed and never reported.
    virtual void abandon(std::size_t id) = 0;
};

}  // namespace quorvi
