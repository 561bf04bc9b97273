#pragma once
// The countries and regions the location column names, for the window's country list.
#include <vector>

#include "iplocation/country_names.h"

namespace quorvi {

// English name and Chinese name of each, in the table's order.
const std::vector<CountryName>& country_list();

}  // namespace quorvi
