#pragma once
// An address text as the 32-bit number the location database is keyed by.
#include <cstdint>
#include <optional>
#include <string_view>

#include "iplocation/host_resolver.h"

namespace quorvi {

constexpr std::uint32_t ipv4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Exactly four "."-separated decimal numbers (leading white space and a sign allowed) are read
// as they are, each keeping its low 8 bits, so 1.2.3.300 is 1.2.3.44. Any other text that a host
// name could be is resolved. Nothing for a name that does not resolve and for a text no host
// name could be ("[2001:db8::1]", "1.2.3.4:80"): 0 would be 0.0.0.0, an address of its own.
std::optional<std::uint32_t> address_to_number(std::string_view address,
                                               const HostResolver& resolver);

}  // namespace quorvi
