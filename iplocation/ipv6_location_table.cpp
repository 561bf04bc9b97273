/*
 * Parses and checks an IPv6 location database file, then answers lookups from it. parse reads the
 * little-endian header, requires the section sizes to add up exactly to the file's length, reads
 * the names through parse_names, and copies each 16-byte start with its name index, refusing
 * starts that do not begin at :: or do not ascend and indexes past the names. After that, location
 * needs no checks: upper_bound finds the range that holds the address.
 */
#include "iplocation/ipv6_location_table.h"

#include <algorithm>

#include "iplocation/ipv6_location_format.h"
#include "iplocation/ipv6_number.h"

namespace quorvi {

namespace {

// The little-endian integer of `size` bytes at `at`, which the caller has checked to lie inside.
std::uint32_t integer_at(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    // Bytes are read from the highest one down, so bytes 01 02 give 0x0201.
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::optional<std::vector<std::string>> parse_names(std::string_view table, std::size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (pos >= table.size()) {
            return std::nullopt;
        }
        std::size_t length = static_cast<unsigned char>(table[pos++]);
        // The length is compared with what remains rather than added to pos, so no sum can wrap.
        if (length > table.size() - pos || !is_ipv6_location_name(table.substr(pos, length))) {
            return std::nullopt;
        }
        names.emplace_back(table.substr(pos, length));
        pos += length;
    }
    // Leftover bytes are refused, so the header's table size must match the names exactly.
    if (pos != table.size()) {
        return std::nullopt;
    }
    return names;
}

}  // namespace

std::optional<Ipv6LocationTable> Ipv6LocationTable::parse(std::string_view bytes) {
    if (bytes.size() < kIpv6HeaderSize || bytes.substr(0, 4) != kIpv6LocationMagic ||
        integer_at(bytes, 4, 2) != kIpv6LocationVersion) {
        return std::nullopt;
    }
    std::size_t name_count = integer_at(bytes, 6, 2);
    std::uint64_t range_count = integer_at(bytes, 8, 4);
    // Zero ranges would give location nothing to index; e.g. 2 ranges and a 10-byte table make a
    // file of 16 + 10 + 2 × 18 = 62 bytes.
    std::uint64_t table_size = integer_at(bytes, 12, 4);
    // 64-bit sums: no header value can wrap them round to the file's size.
    if (range_count == 0 || name_count > kIpv6LargestNameCount ||
        kIpv6HeaderSize + table_size + range_count * (kIpv6StartSize + kIpv6NameIndexSize) !=
            bytes.size()) {
        return std::nullopt;
    }
    Ipv6LocationTable table;
    std::optional<std::vector<std::string>> names =
        parse_names(bytes.substr(kIpv6HeaderSize, table_size), name_count);
    if (!names) {
        return std::nullopt;
    }
    table.names_ = std::move(*names);

    // These offsets stay inside the bytes because the total size was checked above.
    std::size_t starts_at = kIpv6HeaderSize + table_size;
    std::size_t names_at = starts_at + range_count * kIpv6StartSize;
    table.starts_.resize(range_count);
    table.name_of_range_.resize(range_count);
    for (std::size_t range = 0; range < range_count; ++range) {
        Ipv6Address& start = table.starts_[range];
        std::string_view start_bytes = bytes.substr(starts_at + range * kIpv6StartSize, 16);
        std::transform(start_bytes.begin(), start_bytes.end(), start.begin(),
                       [](char c) { return static_cast<std::uint8_t>(c); });
        // Strictly ascending, the first one ::, so every address falls in exactly one range.
        if (range == 0 ? start != kLowestIpv6 : !(table.starts_[range - 1] < start)) {
            return std::nullopt;
        }
        auto index = static_cast<std::uint16_t>(
            integer_at(bytes, names_at + range * kIpv6NameIndexSize, kIpv6NameIndexSize));
        // kIpv6NoName passes even though no name can have that index.
        if (index != kIpv6NoName && index >= table.names_.size()) {
            return std::nullopt;
        }
        table.name_of_range_[range] = index;
    }
    return table;
}

std::string_view Ipv6LocationTable::location(const Ipv6Address& address) const {
    // The first start is "::", so the range before the first start above the address exists.
    auto above = std::upper_bound(starts_.begin(), starts_.end(), address);
    // upper_bound gives the first start above the address; the range before it holds the address.
    // With starts ::, 2000::, 4000:: and address 2001:db8::, it stops at 4000:: (index 2), so
    // range 1.
    std::uint16_t index = name_of_range_[static_cast<std::size_t>(above - starts_.begin()) - 1];
    return index == kIpv6NoName ? std::string_view() : std::string_view(names_[index]);
}

}  // namespace quorvi
