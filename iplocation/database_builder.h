#pragma once
// Builds the ranges of a country-level location database from Debian's data: IPv4 ranges with
// country codes from tor-geoipdb and the English country names of iso-codes.
#include <string>
#include <string_view>
#include <vector>

#include "iplocation/location_writer.h"

namespace quorvi {

inline constexpr std::string_view kDebianGeoipPath = "/usr/share/tor/geoip";
inline constexpr std::string_view kDebianIsoCodesPath = "/usr/share/iso-codes/json/iso_3166-1.json";

struct BuiltRanges {
    std::vector<LocationRange> ranges;  // ascending, disjoint, covering every address
    std::string error;                  // set when the input could not be read
};

// `geoip` holds lines "start,end,CC" (decimal addresses, '#' comments); `iso_codes` is the
// iso_3166-1.json document. Each country gets the Chinese name of the country table, found
// through its English name, or else the English name of iso-codes. Ranges without a known
// country become gaps whose area is the unknown-area marker; private and other special-purpose
// ranges get a Chinese description.
BuiltRanges build_country_ranges(std::string_view geoip, std::string_view iso_codes);

}  // namespace quorvi
