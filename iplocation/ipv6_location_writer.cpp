/*
 * Turns ascending, disjoint ranges into database bytes. write_ipv6_location_database walks the
 * ranges with a cursor, adds a nameless range for each gap and a last one after the final range
 * unless that reached the highest address. RangeList gives each distinct name an index, merges
 * neighbours whose index repeats, and bytes() lays out header, name table, starts and indexes in
 * that order.
 */
#include "iplocation/ipv6_location_writer.h"

#include <map>

#include "iplocation/ipv6_location_format.h"
#include "iplocation/ipv6_number.h"

namespace quorvi {

namespace {

// Low byte first: 0x0102 with size 2 gives 02 01.
void append_integer(std::string& out, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Ranges as the file holds them: a start and a name index each.
class RangeList {
  public:
    // A range whose index equals the previous one adds nothing, since the previous start already
    // covers it.
    bool add(const Ipv6Address& start, const std::string& location) {
        std::uint16_t index = kIpv6NoName;
        if (!location.empty()) {
            auto known = indexes_.find(location);
            if (known == indexes_.end()) {
                // At most 0xFFFF names keeps every index below kIpv6NoName.
                if (names_.size() >= kIpv6LargestNameCount || !is_ipv6_location_name(location)) {
                    return false;
                }
                known = indexes_.emplace(location, static_cast<std::uint16_t>(names_.size())).first;
                names_.push_back(location);
            }
            index = known->second;
        }
        if (name_of_range_.empty() || name_of_range_.back() != index) {
            starts_.push_back(start);
            name_of_range_.push_back(index);
        }
        return true;
    }

    std::string bytes() const {
        std::string table;
        for (const std::string& name : names_) {
            // The length fits one byte because is_ipv6_location_name allows at most 255.
            table.push_back(static_cast<char>(name.size()));
            table += name;
        }
        std::string out(kIpv6LocationMagic);
        append_integer(out, kIpv6LocationVersion, 2);
        append_integer(out, static_cast<std::uint32_t>(names_.size()), 2);
        append_integer(out, static_cast<std::uint32_t>(starts_.size()), 4);
        append_integer(out, static_cast<std::uint32_t>(table.size()), 4);
        out += table;
        for (const Ipv6Address& start : starts_) {
            out.append(start.begin(), start.end());
        }
        for (std::uint16_t index : name_of_range_) {
            append_integer(out, index, kIpv6NameIndexSize);
        }
        return out;
    }

  private:
    std::vector<std::string> names_;
    std::map<std::string, std::uint16_t> indexes_;
    std::vector<Ipv6Address> starts_;
    std::vector<std::uint16_t> name_of_range_;
};

}  // namespace

std::optional<std::string> write_ipv6_location_database(
    const std::vector<Ipv6LocationRange>& ranges) {
    RangeList list;
    Ipv6Address next = kLowestIpv6;  // the first address no range has reached yet
    bool reached_the_end = false;
    for (const Ipv6LocationRange& range : ranges) {
        // start below next catches both overlap and descending order; after a range ending at the
        // highest address, next has wrapped to ::, so nothing may follow.
        if (reached_the_end || range.start < next || range.end < range.start) {
            return std::nullopt;
        }
        // A gap gets a nameless range: after a range ending at 2000:ffff:…, a range starting at
        // 2001:db8:: is preceded by one from 2001::.
        if (range.start != next && !list.add(next, "")) {
            return std::nullopt;
        }
        if (!list.add(range.start, range.location)) {
            return std::nullopt;
        }
        reached_the_end = range.end == kHighestIpv6;
        next = next_ipv6(range.end);
    }
    // With no ranges at all this adds one nameless range from ::, so the file always has its first
    // start at ::.
    if (!reached_the_end && !list.add(next, "")) {
        return std::nullopt;
    }
    return list.bytes();
}

}  // namespace quorvi
