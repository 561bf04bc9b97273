// The IPv6 location database on arbitrary bytes. An odd first byte: the next sixteen give an
// address, the rest the file, which the reader must take or refuse without reading outside it.
// An even one: the rest are ranges (5 bytes each: the first two groups of a /32 block and a name
// number), which the writer must write and the reader must find again at both edges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iplocation/ipv6_location_table.h"
#include "iplocation/ipv6_location_writer.h"
#include "iplocation/ipv6_number.h"

namespace {

void read_arbitrary_file(const std::uint8_t* data, std::size_t size) {
    if (size < 16) {
        return;
    }
    quorvi::Ipv6Address address;
    std::copy(data, data + 16, address.begin());
    std::string_view file(reinterpret_cast<const char*>(data) + 16, size - 16);
    if (std::optional<quorvi::Ipv6LocationTable> table = quorvi::Ipv6LocationTable::parse(file)) {
        table->location(address);
    }
}

void write_and_read_back(const std::uint8_t* data, std::size_t size) {
    std::vector<quorvi::Ipv6LocationRange> ranges;
    for (std::size_t at = 0; at + 5 <= size; at += 5) {
        quorvi::Ipv6Address start =
            quorvi::ipv6(static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]),
                         static_cast<std::uint16_t>(data[at + 2] << 8 | data[at + 3]));
        // Few names, so that neighbours share them and are joined.
        ranges.push_back(
            {start, quorvi::ipv6_block_end(start, 32),
             data[at + 4] % 4 == 0 ? std::string() : "名" + std::to_string(data[at + 4] % 4)});
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });
    ranges.erase(std::unique(ranges.begin(), ranges.end(),
                             [](const auto& a, const auto& b) { return a.start == b.start; }),
                 ranges.end());
    std::optional<std::string> bytes = quorvi::write_ipv6_location_database(ranges);
    std::optional<quorvi::Ipv6LocationTable> table =
        bytes ? quorvi::Ipv6LocationTable::parse(*bytes) : std::nullopt;
    if (!table) {
        __builtin_trap();
    }
    for (const quorvi::Ipv6LocationRange& range : ranges) {
        if (table->location(range.start) != range.location ||
            table->location(range.end) != range.location) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] % 2 == 1) {
        read_arbitrary_file(data + 1, size - 1);
    } else {
        write_and_read_back(data + 1, size - 1);
    }
    return 0;
}
