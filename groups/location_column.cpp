/*
 * Turns the location text from the address database into the short form shown in the address list,
 * in English or Chinese by language. Both forms split the text on single blanks and keep only its
 * first words.
 */
#include "groups/location_column.h"

#include <optional>
#include <vector>

#include "iplocation/country_names.h"
#include "support/text.h"

namespace quorvi {

namespace {

constexpr std::string_view kChina = "中国";
constexpr std::string_view kBackbone = "骨干网";
constexpr std::string_view kRegionWords[] = {"澳门", "台湾", "香港", kChina};

std::string english_column(std::string_view location) {
    std::vector<std::string> pieces = split(location, " ");
    if (pieces.empty()) {
        return {};
    }
    std::string first = pieces.front();
    // Each region constant found anywhere in the text replaces the first word, and the loop does
    // not stop, so the last match in kRegionWords wins; kChina, listed last, beats the other
    // three.
    for (std::string_view word : kRegionWords) {
        if (contains(location, word)) {
            first = word;
        }
    }
    if (std::optional<std::string_view> english = english_country_name(first)) {
        return std::string(*english);
    }
    // Reached only when the first word has no English name; the backbone word is stripped from
    // that first word, not from the whole text.
    if (contains(location, kBackbone)) {
        return replace_all(first, kBackbone, "");
    }
    return std::string(location);
}

std::string chinese_column(std::string_view location) {
    std::vector<std::string> pieces = split(location, " ");
    if (pieces.size() < 2) {
        return std::string(location);
    }
    // When kChina appears anywhere, the first two words are joined with no blank between them.
    if (contains(location, kChina)) {
        return pieces[0] + pieces[1];
    }
    return pieces[0];
}

}  // namespace

std::string location_column(std::string_view location, Language language) {
    return language == Language::EN ? english_column(location) : chinese_column(location);
}

}  // namespace quorvi
