#include "iplocation/database_builder.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "iplocation/country_names.h"
#include "iplocation/gbk_text.h"
#include "iplocation/location_format.h"
#include "iplocation/reserved_ranges.h"
#include "support/text.h"
#include "support/text_lines.h"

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

// tor-geoipdb marks ranges whose country is not known this way.
constexpr std::string_view kUnknownCountryCode = "??";

struct CodedRange {
    std::uint32_t start;
    std::uint32_t end;
    std::string code;
};

std::optional<std::uint32_t> parse_address_number(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<CodedRange>> parse_geoip(std::string_view geoip, std::string& error) {
    std::vector<CodedRange> ranges;
    std::size_t line_number = 0;
    for (const TextLine& raw_line : TextLines(geoip, LineBreak::Lf)) {
        ++line_number;
        std::string_view line = trim(raw_line.content);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string> fields = split(line, ",");
        std::optional<std::uint32_t> start =
            fields.size() == 3 ? parse_address_number(fields[0]) : std::nullopt;
        std::optional<std::uint32_t> end =
            fields.size() == 3 ? parse_address_number(fields[1]) : std::nullopt;
        if (!start || !end || *start > *end) {
            error = "geoip line " + std::to_string(line_number) + " is not \"start,end,CC\"";
            return std::nullopt;
        }
        if (fields[2] != kUnknownCountryCode) {
            ranges.push_back({*start, *end, fields[2]});
        }
    }
    return ranges;
}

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

class CountryNamer {
  public:
    explicit CountryNamer(const nlohmann::json& iso_codes) {
        auto countries = iso_codes.find("3166-1");
        if (countries == iso_codes.end() || !countries->is_array()) {
            return;
        }
        for (const nlohmann::json& country : *countries) {
            if (std::optional<std::string> code = text_member(country, "alpha_2")) {
                countries_.emplace(*code, country);
            }
        }
    }

    // The Chinese name of the country table when one is found, else iso-codes' English name
    // (when it has a GBK form), else the code itself.
    std::string name(const std::string& code) {
        if (auto known = names_.find(code); known != names_.end()) {
            return known->second;
        }
        return names_.emplace(code, find_name(code)).first->second;
    }

  private:
    std::string find_name(const std::string& code) const {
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
        for (const char* key : {"name", "common_name", "official_name"}) {
            if (std::optional<std::string> english = text_member(country->second, key)) {
                if (auto chinese = chinese_country_name(*english)) {
                    return std::string(*chinese);
                }
            }
        }
        std::optional<std::string> english = text_member(country->second, "name");
        return english && gbk_from_utf8(*english) && !english->empty() ? *english : code;
    }

    std::map<std::string, nlohmann::json> countries_;
    std::map<std::string, std::string> names_;
};

// Adds the range without the parts that a reserved range covers.
void add_outside_reserved(std::vector<LocationRange>& out, LocationRange range) {
    for (const ReservedRange& reserved : kReservedRanges) {
        if (reserved.end < range.start || reserved.start > range.end) {
            continue;
        }
        if (reserved.start > range.start) {
            LocationRange before = range;
            before.end = reserved.start - 1;
            out.push_back(before);
        }
        if (reserved.end >= range.end) {
            return;
        }
        range.start = reserved.end + 1;
    }
    out.push_back(std::move(range));
}

std::vector<LocationRange> fill_gaps(const std::vector<LocationRange>& ranges) {
    std::vector<LocationRange> filled;
    std::uint64_t next = 0;
    for (const LocationRange& range : ranges) {
        if (range.start > next) {
            filled.push_back({static_cast<std::uint32_t>(next), range.start - 1, "",
                              std::string(kUnknownAreaMarker)});
        }
        filled.push_back(range);
        next = std::uint64_t{range.end} + 1;
    }
    if (next <= 0xFFFFFFFFu) {
        filled.push_back(
            {static_cast<std::uint32_t>(next), 0xFFFFFFFFu, "", std::string(kUnknownAreaMarker)});
    }
    return filled;
}

}  // namespace

BuiltRanges build_country_ranges(std::string_view geoip, std::string_view iso_codes) {
    BuiltRanges built;
    nlohmann::json iso = nlohmann::json::parse(iso_codes, nullptr, false);
    if (iso.is_discarded() || !iso.is_object()) {
        built.error = "the iso-codes document is not JSON";
        return built;
    }
    std::optional<std::vector<CodedRange>> coded = parse_geoip(geoip, built.error);
    if (!coded) {
        return built;
    }
    std::sort(coded->begin(), coded->end(),
              [](const CodedRange& a, const CodedRange& b) { return a.start < b.start; });

    CountryNamer namer(iso);
    std::vector<LocationRange> countries;
    for (const CodedRange& range : *coded) {
        std::string name = namer.name(range.code);
        if (!countries.empty()) {
            LocationRange& last = countries.back();
            // Overlapping lines keep the earlier one's claim.
            if (range.end <= last.end) {
                continue;
            }
            std::uint32_t start = std::max(range.start, last.end + 1);
            if (start == last.end + 1 && last.country == name) {
                last.end = range.end;
                continue;
            }
            countries.push_back({start, range.end, name, std::string(kUnknownAreaMarker)});
            continue;
        }
        countries.push_back({range.start, range.end, name, std::string(kUnknownAreaMarker)});
    }

    std::vector<LocationRange> located;
    for (LocationRange& range : countries) {
        add_outside_reserved(located, std::move(range));
    }
    for (const ReservedRange& reserved : kReservedRanges) {
        located.push_back({reserved.start, reserved.end, std::string(reserved.description),
                           std::string(kUnknownAreaMarker)});
    }
    std::sort(located.begin(), located.end(),
              [](const LocationRange& a, const LocationRange& b) { return a.start < b.start; });
    built.ranges = fill_gaps(located);
    return built;
}

}  // namespace quorvi
