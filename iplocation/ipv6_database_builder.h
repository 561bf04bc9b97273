#pragma once
// Builds the ranges of the country-level IPv6 location database from Debian's data: the IPv6
// ranges with country codes of tor-geoipdb and the English country names of iso-codes.
#include <string>
#include <string_view>
#include <vector>

#include "iplocation/ipv6_location_writer.h"

namespace quorvi {

inline constexpr std::string_view kDebianGeoip6Path = "/usr/share/tor/geoip6";

struct BuiltIpv6Ranges {
    std::vector<Ipv6LocationRange> ranges;  // ascending and disjoint
    std::string error;                      // set when the input could not be read
};

// `geoip6` holds lines "start,end,CC" (IPv6 addresses, '#' comments); `iso_codes` is the
// iso_3166-1.json document. Countries are named as in the IPv4 database; ranges without a known
// country are left out, and the special-purpose ranges get their description instead.
BuiltIpv6Ranges build_ipv6_country_ranges(std::string_view geoip6, std::string_view iso_codes);

}  // namespace quorvi
