#pragma once
// Interface texts come from the catalogue's section "language", one key per text and language.
#include <string>
#include <string_view>

#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

// The text of `key` (for example "Check") in the active language, with the backslash-n
// convention turned into a line break; the empty text when the catalogue lacks it.
std::string interface_text(const KeyValueReader& catalogue, std::string_view key,
                           Language language);

// Built-in messages that do not come from the catalogue.
struct BuiltInText {
    std::string_view english;
    std::string_view chinese;
    std::string_view in(Language language) const { return pick(language, english, chinese); }
};

}  // namespace quorvi
