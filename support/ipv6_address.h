#pragma once
// IPv6 addresses as text: one strict parser and one formatter, portable, with no resolver and no
// socket library, so that every part of the program agrees on what an IPv6 address is.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

// The sixteen bytes in network byte order, as sockets take them.
using Ipv6Address = std::array<std::uint8_t, 16>;

// The text forms of RFC 4291 (section 2.2) only: eight groups of one to four hex digits in
// either case, separated by ":"; at most one "::" standing for one or more zero groups; the last
// two groups may be written as a dotted-quad address (parse_ipv4's rule). Anything else is not
// an address: no zone index ("fe80::1%eth0"), brackets, prefix length or blanks.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);

// The canonical text of RFC 5952: lower-case hex digits without leading zeros, the longest run
// of two or more zero groups written as "::" (the first of equally long runs), a lone zero group
// as "0". The addresses with an IPv4 address in their last 32 bits behind a well-known prefix
// (IPv4-mapped ::ffff:0:0/96 and IPv4-translated ::ffff:0:0:0/96) end in the dotted quad.
std::string format_ipv6(const Ipv6Address& address);

}  // namespace quorvi
