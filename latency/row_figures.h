#pragma once
// What a row's samples add up to: the delay is their median, so that one queued or
// retransmitted sample does not move the row; loss and jitter say how far that figure holds.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "latency/probe.h"
#include "support/ipv6_address.h"

namespace quorvi {

struct RowFigures {
    std::optional<double> median_ms;  // of the answered samples; nothing without an answer
    double loss = 0;                  // the share of samples without an answer, 0 to 1
    double jitter_ms = 0;  // mean absolute difference of consecutive answers; 0 below two
};

RowFigures row_figures(std::span<const ProbeResult> samples);

// An answer faster than this from an address outside the local networks comes from this machine
// or its network: no packet crosses a border and back in under a millisecond.
inline constexpr double kLocalAnswerMs = 1.0;

// Loopback, private (RFC 1918), link-local and shared (100.64.0.0/10) addresses, which may well
// answer that fast. `address` is in network byte order.
bool is_local_network_address(std::uint32_t address);

// Their IPv6 counterparts: loopback (::1), link-local (fe80::/10) and unique local (fc00::/7)
// addresses, and an IPv4-mapped address (::ffff:0:0/96) by the rule of the IPv4 address in it.
bool is_local_network_address(const Ipv6Address& address);

// Whether `figures` of the row of `address` can only be a local answer. Host names are never
// flagged: what they resolve to is not known here.
bool is_local_answer(std::string_view address, const RowFigures& figures);

}  // namespace quorvi
