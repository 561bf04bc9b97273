#pragma once
// IPv4 addresses in network byte order, as sockets take them, and name resolution to them.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvi {

// A dotted-quad address only; no name lookup.
std::optional<std::uint32_t> parse_ipv4(const std::string& text);

// A dotted-quad address, else the first IPv4 address the system resolver gives for the name
// (UTF-8). On Windows the socket library must have been started.
std::optional<std::uint32_t> resolve_ipv4(const std::string& text);

// The first IPv4 address the system resolver gives for a host name (UTF-8), with no dotted-quad
// shortcut; one platform half each.
std::optional<std::uint32_t> lookup_first_ipv4(const std::string& host);

// The dotted-quad text of an address in network byte order.
std::string format_ipv4(std::uint32_t address);

}  // namespace quorvi
