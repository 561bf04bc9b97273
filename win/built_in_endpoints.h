#pragma once
// The addresses built into the program, deciphered: where the catalogue comes from and what a
// click on the advert opens when the catalogue's own advert is not shown.
#include <string>

#include "app/catalogue_loading.h"

namespace quorvi::win {

struct BuiltInEndpoints {
    CatalogueSources catalogue;
    std::string default_advert;
};

BuiltInEndpoints built_in_endpoints();

}  // namespace quorvi::win
