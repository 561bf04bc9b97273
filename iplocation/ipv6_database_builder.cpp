/*
 * Builds the sorted, disjoint IPv6 ranges of the location database. parse_geoip6 reads the geoip6
 * lines into coded ranges; build_ipv6_country_ranges sorts them by start, trims overlaps, names
 * each country through CountryNamer, removes the reserved parts with add_outside_reserved, then
 * adds the reserved ranges with their descriptions and sorts once more. A compile-time check keeps
 * kReservedIpv6Ranges ascending and disjoint, which add_outside_reserved needs to walk them in a
 * single pass.
 */
#include "iplocation/ipv6_database_builder.h"

#include <algorithm>
#include <optional>

#include "iplocation/country_namer.h"
#include "iplocation/ipv6_number.h"
#include "iplocation/ipv6_reserved_ranges.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

namespace {

// Each range must not end before it starts, and each must start above the previous one's end.
constexpr bool reserved_ranges_are_ordered() {
    for (std::size_t i = 0; i < kReservedIpv6Ranges.size(); ++i) {
        if (kReservedIpv6Ranges[i].end < kReservedIpv6Ranges[i].start ||
            (i > 0 && !(kReservedIpv6Ranges[i - 1].end < kReservedIpv6Ranges[i].start))) {
            return false;
        }
    }
    return true;
}
static_assert(reserved_ranges_are_ordered(), "the reserved IPv6 ranges must ascend, disjoint");

struct CodedRange {
    Ipv6Address start;
    Ipv6Address end;
    std::string code;
};

// Stops at the first line without exactly three fields, with an unparsable address or with its end
// below its start, setting error with the line's number; blank and '#' lines are skipped but still
// counted, and lines with kUnknownCountryCode are dropped.
std::optional<std::vector<CodedRange>> parse_geoip6(std::string_view geoip6, std::string& error) {
    std::vector<CodedRange> ranges;
    std::size_t line_number = 0;
    for (const TextLine& raw_line : TextLines(geoip6, LineBreak::Lf)) {
        ++line_number;
        std::string_view line = trim(raw_line.content);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string> fields = split(line, ",");
        std::optional<Ipv6Address> start =
            fields.size() == 3 ? parse_ipv6(fields[0]) : std::nullopt;
        std::optional<Ipv6Address> end = fields.size() == 3 ? parse_ipv6(fields[1]) : std::nullopt;
        if (!start || !end || *end < *start) {
            error = "geoip6 line " + std::to_string(line_number) + " is not \"start,end,CC\"";
            return std::nullopt;
        }
        if (fields[2] != kUnknownCountryCode) {
            ranges.push_back({*start, *end, fields[2]});
        }
    }
    return ranges;
}

// Adds the range without the parts that a reserved range covers.
void add_outside_reserved(std::vector<Ipv6LocationRange>& out, Ipv6LocationRange range) {
    // Each overlapping reserved range emits the part of the range below it and moves the range's
    // start past it; e.g. 2001::/16 loses 2001:: to 2001:1ff:ffff:…, keeps 2001:200:: to
    // 2001:db7:ffff:… before the documentation block, and the rest from 2001:db9:: is added after
    // the loop.
    for (const ReservedIpv6Range& reserved : kReservedIpv6Ranges) {
        if (reserved.end < range.start || range.end < reserved.start) {
            continue;
        }
        if (range.start < reserved.start) {
            Ipv6LocationRange before = range;
            // Cannot wrap: range.start lies below reserved.start, so reserved.start is not the
            // lowest address.
            before.end = previous_ipv6(reserved.start);
            out.push_back(before);
        }
        // Nothing is left when the reserved range reaches the range's end; returning here also
        // keeps next_ipv6 from wrapping when that end is the highest address.
        if (!(reserved.end < range.end)) {
            return;
        }
        range.start = next_ipv6(reserved.end);
    }
    out.push_back(std::move(range));
}

}  // namespace

BuiltIpv6Ranges build_ipv6_country_ranges(std::string_view geoip6, std::string_view iso_codes) {
    BuiltIpv6Ranges built;
    std::optional<CountryNamer> namer = CountryNamer::from_iso_codes(iso_codes);
    if (!namer) {
        built.error = "the iso-codes document is not JSON";
        return built;
    }
    std::optional<std::vector<CodedRange>> coded = parse_geoip6(geoip6, built.error);
    if (!coded) {
        return built;
    }
    // A stable sort keeps lines with the same start in file order, so the earlier line wins in the
    // overlap step below.
    std::stable_sort(coded->begin(), coded->end(),
                     [](const CodedRange& a, const CodedRange& b) { return a.start < b.start; });

    std::vector<Ipv6LocationRange> countries;
    for (const CodedRange& range : *coded) {
        Ipv6LocationRange named{range.start, range.end, namer->name(range.code)};
        // countries stays ascending and disjoint: input comes sorted by start and each kept range
        // ends past the last one.
        if (!countries.empty()) {
            const Ipv6LocationRange& last = countries.back();
            // Overlapping lines keep the earlier one's claim.
            if (!(last.end < range.end)) {
                continue;
            }
            // A partial overlap is cut: with the last range ending at 2001:db8::ff and this one
            // running 2001:db8::80 to 2001:db8::1ff, it is kept from 2001:db8::100.
            if (!(last.end < range.start)) {
                named.start = next_ipv6(last.end);
            }
        }
        countries.push_back(std::move(named));
    }

    std::vector<Ipv6LocationRange> located;
    for (Ipv6LocationRange& range : countries) {
        add_outside_reserved(located, std::move(range));
    }
    // The reserved ranges go in whole, since the country ranges no longer touch them; the sort
    // then puts them in place.
    for (const ReservedIpv6Range& reserved : kReservedIpv6Ranges) {
        located.push_back({reserved.start, reserved.end, std::string(reserved.description)});
    }
    std::sort(
        located.begin(), located.end(),
        [](const Ipv6LocationRange& a, const Ipv6LocationRange& b) { return a.start < b.start; });
    built.ranges = std::move(located);
    return built;
}

}  // namespace quorvi
