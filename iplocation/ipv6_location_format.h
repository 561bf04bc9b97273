#pragma once
// Layout of the IPv6 location database file, shared by its reader and its writer. Integers are
// unsigned little-endian; addresses are 16 bytes in network byte order.
//
//   header       magic "QV6L" (4), format version (2), name count (2), range count (4),
//                name table size (4)
//   name table   name count times: length (1), that many bytes of UTF-8 text
//   range starts range count times: the first address of a range; strictly ascending, the first
//                one "::", so that every address has a range: up to the next start, the last one
//                up to the highest address
//   range names  range count times: the index of the range's name in the name table (2), or
//                kIpv6NoName for a range without a known location
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/utf8_sequence.h"

namespace quorvi {

inline constexpr std::string_view kIpv6LocationMagic = "QV6L";
inline constexpr std::uint16_t kIpv6LocationVersion = 1;
inline constexpr std::size_t kIpv6HeaderSize = 16;
inline constexpr std::size_t kIpv6StartSize = 16;
inline constexpr std::size_t kIpv6NameIndexSize = 2;
inline constexpr std::uint16_t kIpv6NoName = 0xFFFF;
inline constexpr std::size_t kIpv6LargestNameCount = kIpv6NoName;  // indexes 0 to 0xFFFE
inline constexpr std::size_t kIpv6LargestNameSize = 0xFF;

// What a name may be: well-formed UTF-8 without control characters, up to 255 bytes.
inline bool is_ipv6_location_name(std::string_view name) {
    if (name.size() > kIpv6LargestNameSize) {
        return false;
    }
    for (std::size_t pos = 0; pos < name.size();) {
        Utf8Sequence sequence = utf8_sequence_at(name, pos);
        auto first = static_cast<unsigned char>(name[pos]);
        if (!sequence.well_formed || first < 0x20 || first == 0x7F) {
            return false;
        }
        pos += sequence.length;
    }
    return true;
}

}  // namespace quorvi
