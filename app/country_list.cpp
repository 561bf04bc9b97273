/*
 * Hands the window the location library's country-name table, unchanged.
 */
#include "app/country_list.h"

namespace quorvi {

const std::vector<CountryName>& country_list() {
    return country_names();
}

}  // namespace quorvi
