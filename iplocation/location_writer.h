#pragma once
// Writes location database files, for the built database and for test fixtures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvi {

struct LocationRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;  // inclusive
    std::string country;    // UTF-8
    std::string area;       // UTF-8
};

// The bytes of a database holding the ranges. Repeated texts are written once: a range whose
// country and area both appeared before points at that earlier pair (0x01), a known country
// alone is pointed at (0x02), and so is a known area. Nothing when the list is empty, the ranges
// are not ascending and disjoint, a text has a control byte or no GBK form, or the records pass
// the reach of 3-byte offsets.
std::optional<std::string> write_location_database(const std::vector<LocationRange>& ranges);

}  // namespace quorvi
