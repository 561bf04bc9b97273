/*
 * Converts between Language values and their codes. Parsing is case-sensitive, so "en" or an empty
 * code gives no language.
 */
#include "text/language.h"

namespace quorvi {

std::string_view language_code(Language language) {
    // Any value other than EN maps to "SC".
    return language == Language::EN ? "EN" : "SC";
}

std::optional<Language> parse_language_code(std::string_view code) {
    if (code == "SC") {
        return Language::SC;
    }
    if (code == "EN") {
        return Language::EN;
    }
    return std::nullopt;
}

}  // namespace quorvi
