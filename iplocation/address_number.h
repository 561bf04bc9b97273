#pragma once
// An address text as the 32-bit number the location database is keyed by.
#include <cstdint>
#include <string_view>

#include "iplocation/host_resolver.h"

namespace quorvi {

// Exactly four "."-separated pieces are read as decimal integers, each keeping its low 8 bits
// (so 1.2.3.300 is 1.2.3.44 and a four-label host name reads its labels as numbers). Any other
// text is resolved as a host name; a name that does not resolve gives 0.
constexpr std::uint32_t ipv4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

std::uint32_t address_to_number(std::string_view address, const HostResolver& resolver);

}  // namespace quorvi
