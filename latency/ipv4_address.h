#pragma once
// IPv4 addresses for the probes, in network byte order as sockets take them.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvi {

// A dotted-quad address only; no name lookup.
std::optional<std::uint32_t> parse_ipv4(const std::string& text);

// A dotted-quad address, else the first IPv4 address the resolver gives for the name.
std::optional<std::uint32_t> resolve_ipv4(const std::string& text);

}  // namespace quorvi
