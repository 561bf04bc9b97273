#pragma once
// One ICMP or ICMPv6 echo request and the time until its reply.
#include <chrono>
#include <memory>
#include <string>

#include "latency/probe.h"

namespace quorvi {

class IcmpEchoProbe final : public Probe {
  public:
    // Opens what the probes need (the system's echo library, or finds which kind of ICMP
    // socket this process may open), so that workers never race to set it up.
    explicit IcmpEchoProbe(std::chrono::milliseconds timeout = kEchoTimeout);
    ~IcmpEchoProbe() override;
    IcmpEchoProbe(const IcmpEchoProbe&) = delete;
    IcmpEchoProbe& operator=(const IcmpEchoProbe&) = delete;

    // Why every probe of an IPv4 address or a host name will fail, or the empty text when echo
    // requests can be sent.
    const std::string& unavailable_reason() const { return unavailable_reason_; }
    // Why every probe of an IPv6 address will fail, or the empty text.
    const std::string& ipv6_unavailable_reason() const { return ipv6_unavailable_reason_; }

    // An IPv6 address (parse_ipv6) gets an ICMPv6 echo request; host names are resolved to
    // their IPv4 address. Only an echo reply counts: an error answer such as "destination
    // unreachable" is a failure, not a delay.
    ProbeResult measure(const std::string& address) const override;

    void start_all(std::span<const std::string> addresses, const Sampling& sampling,
                   SampleSettled settled) const override;

  private:
    struct System;
    // Shared with the thread that waits for a check's replies, which may outlive the probe.
    std::shared_ptr<System> system_;
    std::chrono::milliseconds timeout_;
    std::string unavailable_reason_;
    std::string ipv6_unavailable_reason_;
};

}  // namespace quorvi
