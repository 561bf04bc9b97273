/*
 * Builds a sorted, gap-free list of IPv4 location ranges from a country-coded geoip text and an
 * ISO 3166 JSON document. parse_geoip reads the coded ranges; they are then sorted, merged with
 * overlaps dropped, and named through CountryNamer. add_outside_reserved cuts out the
 * special-purpose ranges, which are added back with their descriptions, and fill_gaps covers what
 * is left with unknown ranges. fill_gaps needs its input sorted and disjoint, which the steps
 * before it provide.
 */
#include "iplocation/database_builder.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "iplocation/country_namer.h"
#include "iplocation/location_format.h"
#include "iplocation/reserved_ranges.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

namespace {

struct CodedRange {
    std::uint32_t start;
    std::uint32_t end;
    std::string code;
};

std::optional<std::uint32_t> parse_address_number(std::string_view text) {
    std::uint32_t value = 0;
    // from_chars into an unsigned 32-bit value rejects signs, leading blanks and numbers above
    // 4294967295, so "4294967296" fails with result_out_of_range.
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
        // Fields are not trimmed, so "1, 2,US" fails because of the blank before 2.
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

// Adds the range without the parts that a reserved range covers.
void add_outside_reserved(std::vector<LocationRange>& out, LocationRange range) {
    for (const ReservedRange& reserved : kReservedRanges) {
        // Walks the reserved ranges in table order, trimming the front of `range` as it goes, so
        // the pieces come out ascending only when the table is ascending. Example: [5,20] with
        // reserved [8,10] adds [5,7], the loop goes on from 11, and [11,20] is added at the end.
        if (reserved.end < range.start || reserved.start > range.end) {
            continue;
        }
        if (reserved.start > range.start) {
            LocationRange before = range;
            before.end = reserved.start - 1;
            out.push_back(before);
        }
        // Also stops before reserved.end + 1 could wrap when a reserved range ends at 4294967295.
        if (reserved.end >= range.end) {
            return;
        }
        range.start = reserved.end + 1;
    }
    out.push_back(std::move(range));
}

std::vector<LocationRange> fill_gaps(const std::vector<LocationRange>& ranges) {
    std::vector<LocationRange> filled;
    // 64-bit so that a range ending at 4294967295 gives next = 4294967296 and no tail is added.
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
    std::optional<CountryNamer> namer = CountryNamer::from_iso_codes(iso_codes);
    if (!namer) {
        built.error = "the iso-codes document is not JSON";
        return built;
    }
    std::optional<std::vector<CodedRange>> coded = parse_geoip(geoip, built.error);
    if (!coded) {
        return built;
    }
    std::sort(coded->begin(), coded->end(),
              [](const CodedRange& a, const CodedRange& b) { return a.start < b.start; });

    std::vector<LocationRange> countries;
    for (const CodedRange& range : *coded) {
        std::string name = namer->name(range.code);
        if (!countries.empty()) {
            LocationRange& last = countries.back();
            // Overlapping lines keep the earlier one's claim.
            if (range.end <= last.end) {
                continue;
            }
            std::uint32_t start = std::max(range.start, last.end + 1);
            // Example: last [10,20] "A" and range [15,30] "A" give start 21, so last grows to
            // [10,30]; with another name, [21,30] is added instead. A range [25,40] is added as it
            // is, leaving 21 to 24 for fill_gaps.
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
