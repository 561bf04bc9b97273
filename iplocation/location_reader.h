#pragma once
// Reads one location out of a location database (layout in location_format.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "iplocation/database_bytes.h"

namespace quorvi {

// Country and area combined: either alone when the other is empty, once when both are equal,
// otherwise "country area". An area equal to the unknown-area marker counts as empty.
std::string combine_location(std::string_view country, std::string_view area);

// The UTF-8 location text of the range that covers `number`, or the empty text when none does.
// Every offset is checked against the file: whatever lies outside it, lacks its zero terminator
// or is not GBK reads as the empty text, so a damaged file never leads outside its bytes.
std::string location_of_number(DatabaseBytes& database, std::uint32_t number);

}  // namespace quorvi
