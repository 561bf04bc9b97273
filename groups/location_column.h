#pragma once
// What the address list shows as an address's location, from the database's location text.
#include <string>
#include <string_view>

#include "text/language.h"

namespace quorvi {

// In English: the English country name when the text names a region of China (澳门, 台湾, 香港,
// 中国; a later word wins) or when its first word is in the country table; else the first word
// without 骨干网 when the text has that word; else the whole text. An empty text stays empty.
// In Chinese: the first word, joined with the second when the text mentions 中国; a text of one
// word whole.
std::string location_column(std::string_view location, Language language);

}  // namespace quorvi
