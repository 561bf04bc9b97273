#pragma once
// An address of either family, as the hosts file, the probes and the pin check take it: the
// dotted-quad rule of parse_ipv4 or the text forms of parse_ipv6, and nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/ipv6_address.h"

namespace quorvi {

struct IpAddress {
    enum class Family { Ipv4, Ipv6 };
    Family family = Family::Ipv4;
    std::uint32_t ipv4 = 0;  // Ipv4: network byte order
    Ipv6Address ipv6{};      // Ipv6

    bool operator==(const IpAddress&) const = default;
};

std::optional<IpAddress> parse_ip_address(std::string_view text);

// The one text of an address: the dotted quad, or the canonical IPv6 text (RFC 5952), so that
// two spellings of one address are written and compared as one.
std::string format_ip_address(const IpAddress& address);

// The canonical text of `text` when it is an address; nothing otherwise.
std::optional<std::string> canonical_address_text(std::string_view text);

// Whether two texts are the same address, however each is spelled; texts that are not
// addresses are never the same.
bool same_address(std::string_view left, std::string_view right);

// The IPv4 address in an IPv4-mapped IPv6 address (::ffff:0:0/96), in network byte order.
std::optional<std::uint32_t> mapped_ipv4(const Ipv6Address& address);

inline constexpr Ipv6Address kIpv6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// The zone index of a scoped IPv6 address ("%eth0" of "fe80::1%eth0"), which no parser here
// accepts; nothing when the text is not an IPv6 address followed by "%" and a zone.
std::optional<std::string_view> zone_index_of(std::string_view text);

}  // namespace quorvi
