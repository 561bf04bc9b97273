#pragma once
// The time a TCP connection to the check port takes to be established.
#include <chrono>
#include <cstdint>

#include "latency/probe.h"

namespace quorvi {

class TcpConnectProbe final : public Probe {
  public:
    // Only the low 16 bits of the check port are used.
    explicit TcpConnectProbe(std::int32_t check_port,
                             std::chrono::milliseconds timeout = kConnectTimeout)
        : port_(static_cast<std::uint16_t>(check_port & 0xFFFF)), timeout_(timeout) {}

    // Host names are not resolved: anything but an IPv4 or IPv6 address (parse_ip_address) fails
    // at once. A refused or reset connection fails too; only an established one counts.
    ProbeResult measure(const std::string& address) const override;

    // Every connection is started from one thread, which waits for all of them together: a
    // thousand rows cost a thousand sockets per sample in flight, not a thousand threads (starting
    // a thread can take milliseconds, which a check of a thousand rows would pay in full).
    void start_all(std::span<const std::string> addresses, const Sampling& sampling,
                   SampleSettled settled) const override;

  private:
    std::uint16_t port_;
    std::chrono::milliseconds timeout_;
};

}  // namespace quorvi
