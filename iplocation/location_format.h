#pragma once
// Layout of the location database file, shared by its reader and its writer. All integers are
// unsigned little-endian; offsets are absolute positions in the file.
//
//   header         first index record (4), last index record (4)
//   index record   start address (4), offset of the location record (3); sorted by start
//   location rec.  end address (4, inclusive), then the location data
//   location data  0x01 + offset: the country field and the area field lie there
//                  0x02 + offset: the country field lies there, the area field follows here
//                  otherwise: the country field here, the area field right after it
//   country field  0x02 + offset (4 bytes), or a zero-terminated text
//   area field     0x01 or 0x02 + offset, or a zero-terminated text
//
// A redirect inside a field is followed at most twice. Texts are GBK.
#include <cstdint>
#include <string_view>

namespace quorvi {

inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kIndexRecordSize = 7;
inline constexpr std::uint8_t kRedirectBoth = 0x01;
inline constexpr std::uint8_t kRedirectCountry = 0x02;
inline constexpr std::uint32_t kLargestOffset = 0xFFFFFF;  // a 3-byte offset

// The area of ranges whose area is not known; compared after trimming spaces and upper-casing.
inline constexpr std::string_view kUnknownAreaMarker = "QVIP.NET";

}  // namespace quorvi
