#pragma once
// IPv4 addresses in network byte order, as sockets take them, and name resolution to them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

// A dotted-quad address only: four decimal parts of 0 to 255 without leading zeros (which some
// resolvers read as octal) and nothing else, no name lookup. The probes and the hosts file
// writer both go by this rule, so what one accepts as an address the other does too.
std::optional<std::uint32_t> parse_ipv4(std::string_view text);

// A dotted-quad address, else the first IPv4 address the system resolver gives for the name
// (UTF-8). On Windows the socket library must have been started.
std::optional<std::uint32_t> resolve_ipv4(const std::string& text);

// The first IPv4 address the system resolver gives for a host name (UTF-8), with no dotted-quad
// shortcut; one platform half each.
std::optional<std::uint32_t> lookup_first_ipv4(const std::string& host);

// The dotted-quad text of an address in network byte order.
std::string format_ipv4(std::uint32_t address);

}  // namespace quorvi
