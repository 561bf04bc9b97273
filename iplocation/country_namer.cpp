/*
 * Turns two-letter country codes into display names. from_iso_codes loads the English names per
 * code from an ISO 3166 JSON document, and name() looks each code up by trying a fixed alias table
 * first and then those English names against the Chinese country table. Each result is remembered
 * per code in names_, so each code is worked out once.
 */
#include "iplocation/country_namer.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "iplocation/country_names.h"
#include "iplocation/gbk_text.h"

namespace quorvi {

namespace {

// Where the English name of the country table differs from every name iso-codes gives, and codes
// that tor-geoipdb uses without iso-codes listing them.
constexpr std::pair<std::string_view, std::string_view> kTableNameByCode[] = {
    {"AX", "Aland Islands"},
    {"BN", "Brunei"},
    {"CD", "Congo (Congo-Kinshasa)"},
    {"CI", "Cote D'Ivoire"},
    {"CS", "Yugoslavia"},
    {"CV", "Cape Verde"},
    {"CX", "Christmas Islands"},
    {"CZ", "Czech"},
    {"EU", "European Union"},
    {"FM", "Micronesia"},
    {"GF", "Franch Guiana"},
    {"KN", "Saint Kitts-Nevis"},
    {"KP", "Korea (North)"},
    {"KR", "Korea (South)"},
    {"MK", "Macedonia"},
    {"MO", "Macau"},
    {"PN", "Pitcairn Islands"},
    {"PS", "Palestine"},
    {"RE", "Reunion"},
    {"SH", "Saint Helena"},
    {"SZ", "Swaziland"},
    {"TR", "Turkey"},
    {"UK", "United Kingdom"},
    {"VA", "Vatican City"},
};

// A text member of a JSON object; nothing when it is missing or not a text.
std::optional<std::string> text_member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto member = object.find(key);
    if (member == object.end() || !member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

}  // namespace

std::optional<CountryNamer> CountryNamer::from_iso_codes(std::string_view iso_codes) {
    // Parsing with exceptions turned off marks bad JSON as discarded instead of throwing.
    nlohmann::json document = nlohmann::json::parse(iso_codes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    CountryNamer namer;
    auto countries = document.find("3166-1");
    // A valid object without a "3166-1" array still gives a namer, one that knows no codes, so
    // every name falls back to the alias table or to the code itself.
    if (countries == document.end() || !countries->is_array()) {
        return namer;
    }
    for (const nlohmann::json& country : *countries) {
        // Entries without a text alpha_2 are skipped, and for a code listed twice emplace keeps
        // the first entry.
        if (std::optional<std::string> code = text_member(country, "alpha_2")) {
            namer.countries_.emplace(
                *code, IsoNames{text_member(country, "name"), text_member(country, "common_name"),
                                text_member(country, "official_name")});
        }
    }
    return namer;
}

std::string CountryNamer::name(const std::string& code) {
    if (auto known = names_.find(code); known != names_.end()) {
        return known->second;
    }
    // Every result is cached, including the bare code when nothing was found for it.
    return names_.emplace(code, find_name(code)).first->second;
}

std::string CountryNamer::find_name(const std::string& code) const {
    // The alias table wins over the iso-codes names; when its English name has no Chinese row, the
    // search goes on with the iso-codes names.
    for (const auto& [alias_code, english] : kTableNameByCode) {
        if (alias_code == code) {
            if (auto chinese = chinese_country_name(english)) {
                return std::string(*chinese);
            }
        }
    }
    auto country = countries_.find(code);
    if (country == countries_.end()) {
        return code;
    }
    const IsoNames& iso = country->second;
    // The first of name, common_name and official_name that has a Chinese row wins.
    for (const std::optional<std::string>* english :
         {&iso.name, &iso.common_name, &iso.official_name}) {
        if (*english) {
            if (auto chinese = chinese_country_name(**english)) {
                return std::string(*chinese);
            }
        }
    }
    // The English name is kept only when gbk_from_utf8 gives a value for it and it is not empty;
    // otherwise the code stands for itself.
    return iso.name && gbk_from_utf8(*iso.name) && !iso.name->empty() ? *iso.name : code;
}

}  // namespace quorvi
