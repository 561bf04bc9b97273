#pragma once
// Writes IPv6 location database files (layout in ipv6_location_format.h), for the built database
// and for test fixtures.
#include <optional>
#include <string>
#include <vector>

#include "support/ipv6_address.h"

namespace quorvi {

struct Ipv6LocationRange {
    Ipv6Address start{};
    Ipv6Address end{};     // inclusive
    std::string location;  // UTF-8; empty for no known location
};

// The bytes of a database holding the ranges; the addresses between them get no location, and
// neighbours with the same location share one range. Nothing when the ranges are not ascending
// and disjoint, a location is longer than 255 bytes, is not UTF-8 or has a control character,
// or there are more distinct locations than the name table can index.
std::optional<std::string> write_ipv6_location_database(
    const std::vector<Ipv6LocationRange>& ranges);

}  // namespace quorvi
