#pragma once
// Arithmetic on IPv6 addresses as 128-bit numbers in network byte order, whose byte-wise order
// (std::array's comparison) is their numeric order. Portable: no 128-bit integer type.
#include <cstdint>

#include "support/ipv6_address.h"

namespace quorvi {

// The address of eight 16-bit groups, as its text writes them: ipv6(0x2001, 0xdb8) is 2001:db8::.
constexpr Ipv6Address ipv6(std::uint16_t g0, std::uint16_t g1 = 0, std::uint16_t g2 = 0,
                           std::uint16_t g3 = 0, std::uint16_t g4 = 0, std::uint16_t g5 = 0,
                           std::uint16_t g6 = 0, std::uint16_t g7 = 0) {
    const std::uint16_t groups[8] = {g0, g1, g2, g3, g4, g5, g6, g7};
    Ipv6Address address{};
    for (int i = 0; i < 8; ++i) {
        address[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
        address[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFF);
    }
    return address;
}

// The last address of the block that starts at `start` and has `prefix_length` leading bits.
constexpr Ipv6Address ipv6_block_end(Ipv6Address start, int prefix_length) {
    for (int bit = prefix_length; bit < 128; ++bit) {
        start[bit / 8] = static_cast<std::uint8_t>(start[bit / 8] | (0x80 >> (bit % 8)));
    }
    return start;
}

inline constexpr Ipv6Address kLowestIpv6 = ipv6(0);
inline constexpr Ipv6Address kHighestIpv6 = ipv6_block_end(ipv6(0), 0);

// The address one above (below); the highest (lowest) address wraps round to the lowest
// (highest), so callers compare with kHighestIpv6 (kLowestIpv6) first.
constexpr Ipv6Address next_ipv6(Ipv6Address address) {
    for (int i = 15; i >= 0; --i) {
        if (++address[i] != 0) {
            break;
        }
    }
    return address;
}

constexpr Ipv6Address previous_ipv6(Ipv6Address address) {
    for (int i = 15; i >= 0; --i) {
        if (address[i]-- != 0) {
            break;
        }
    }
    return address;
}

}  // namespace quorvi
