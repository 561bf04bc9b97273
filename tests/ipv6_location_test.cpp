/*
 * Covers the binary IPv6 location file from both ends: Ipv6LocationTable::parse and lookup on the
 * sample ranges, refusal of damaged or truncated bytes, and what write_ipv6_location_database will
 * not write. The last two tests go through LocationDatabase::open, which also reads quorvi_IP6.dat
 * beside the IPv4 file and answers IPv4-mapped addresses from the IPv4 data. A resolver that
 * records its calls shows that address texts never reach name resolution.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "iplocation/ipv6_location_format.h"
#include "iplocation/ipv6_location_table.h"
#include "iplocation/ipv6_location_writer.h"
#include "iplocation/ipv6_number.h"
#include "iplocation/location_database.h"
#include "location_fixture.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

std::string sample_ipv6_database() {
    // value() throws if the writer refuses the sample ranges, failing whichever test called this.
    return write_ipv6_location_database(sample_ipv6_ranges()).value();
}

// A text that does not parse records a failure and gives an empty string instead of stopping the
// test.
std::string located(const Ipv6LocationTable& table, std::string_view address) {
    std::optional<Ipv6Address> parsed = parse_ipv6(address);
    EXPECT_TRUE(parsed) << address;
    return std::string(parsed ? table.location(*parsed) : std::string_view());
}

TEST(Ipv6LocationTable, FindsTheRangeOfEachAddressAtItsEdges) {
    std::optional<Ipv6LocationTable> table = Ipv6LocationTable::parse(sample_ipv6_database());
    ASSERT_TRUE(table);
    // Six ranges, the two American neighbours as one, and a gap before each but the highest.
    EXPECT_EQ(table->range_count(), 10u);
    // Each range is probed at its first and last address and at the address just outside, where
    // the gap's empty text must show.
    const std::pair<const char*, const char*> cases[] = {
        {"::", ""},
        {"2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", ""},
        {"2001:db8::", "文档示例地址"},
        {"2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", "文档示例地址"},
        {"2001:db9::", ""},
        {"2400:cb00::", "美国"},
        {"2400:cb00:ffff:ffff:ffff:ffff:ffff:ffff", "美国"},
        {"2400:cb01::", "美国"},
        {"2400:cb01:ffff:ffff:ffff:ffff:ffff:ffff", "美国"},
        {"2400:cb02::", ""},
        {"240e::1", "中国"},
        {"240e:fff:ffff:ffff:ffff:ffff:ffff:ffff", "中国"},
        {"240e:1000::", ""},
        {"2a00:144f:ffff:ffff:ffff:ffff:ffff:ffff", ""},
        {"2a00:1450:4001:82a::200e", "爱尔兰"},
        {"2a00:1457:ffff:ffff:ffff:ffff:ffff:ffff", "爱尔兰"},
        {"2a00:1458::", ""},
        {"feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", ""},
        {"ff00::", "组播地址"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "组播地址"},
    };
    for (const auto& [address, location] : cases) {
        EXPECT_EQ(located(*table, address), location) << address;
    }
}

TEST(Ipv6LocationTable, RefusesDamagedFiles) {
    const std::string sound = sample_ipv6_database();
    ASSERT_TRUE(Ipv6LocationTable::parse(sound));
    // The offsets give the layout: the name table follows the header, the ten range starts follow
    // the table, and the name indexes follow the starts. The four-byte table size at byte 12 is
    // read here as one byte, which holds while the sample's table is under 256 bytes.
    const std::size_t table_size = static_cast<unsigned char>(sound[12]);
    const std::size_t starts = kIpv6HeaderSize + table_size;
    const std::size_t names = starts + 10 * kIpv6StartSize;
    using Damage = std::function<void(std::string&)>;
    // Each damage changes one field of a copy. The name count at byte 6 is five for the sample's
    // five names, and the range count at byte 8 is ten.
    const std::pair<const char*, Damage> cases[] = {
        {"magic", [](std::string& b) { b[0] = 'X'; }},
        {"version", [](std::string& b) { b[4] = 2; }},
        {"more names than the table holds", [](std::string& b) { b[6] = 6; }},
        {"fewer names than the table holds",
         [&](std::string& b) {
             // Lowering the count alone would also leave the last index past the names.
             // Overwriting that index keeps the smaller count the only fault.
             b[6] = 4;  // and the last range, which had the fifth name, none
             b.replace(names + 9 * kIpv6NameIndexSize, 2, "\xFF\xFF");
         }},
        {"name past its table", [](std::string& b) { b[kIpv6HeaderSize] = 0x7F; }},
        {"name not UTF-8", [](std::string& b) { b[kIpv6HeaderSize + 1] = '\xFF'; }},
        {"range count", [](std::string& b) { b[8] = 11; }},
        {"no ranges", [](std::string& b) { b.replace(8, 4, std::string(4, '\0')); }},
        {"name table size", [](std::string& b) { b.replace(12, 4, std::string(4, '\xFF')); }},
        {"first start not ::", [&](std::string& b) { b[starts + 15] = 1; }},
        {"starts out of order",
         [&](std::string& b) { b.replace(starts + kIpv6StartSize, 16, std::string(16, '\0')); }},
        {"name index past the names", [&](std::string& b) { b[names + 2] = 5; }},
        {"a byte more", [](std::string& b) { b.push_back('\0'); }},
    };
    for (const auto& [what, damage] : cases) {
        std::string bytes = sound;
        damage(bytes);
        EXPECT_FALSE(Ipv6LocationTable::parse(bytes)) << what;
    }
    // Every proper prefix of the file, from empty to one byte short, must be refused.
    for (std::size_t length = 0; length < sound.size(); ++length) {
        EXPECT_FALSE(Ipv6LocationTable::parse(sound.substr(0, length))) << "length " << length;
    }
}

TEST(Ipv6LocationWriter, RefusesWhatTheFormatCannotHold) {
    using Ranges = std::vector<Ipv6LocationRange>;
    const Ipv6Address a = ipv6(0x2001, 0xdb8);
    const Ipv6Address b = ipv6(0x2001, 0xdb8, 0, 0, 0, 0, 0, 0xff);
    // Ranges must be ascending and disjoint, each starting no later than its end, with nothing
    // after one that ends at kHighestIpv6. A name must be UTF-8 without control characters and at
    // most 255 bytes; the accepted 255-byte name below marks that limit.
    const std::pair<const char*, Ranges> cases[] = {
        {"start after end", {{b, a, "x"}}},
        {"overlapping", {{a, b, "x"}, {b, b, "y"}}},
        {"descending", {{b, b, "x"}, {a, a, "y"}}},
        {"after the highest address", {{a, kHighestIpv6, "x"}, {kLowestIpv6, a, "y"}}},
        {"name too long", {{a, b, std::string(256, 'x')}}},
        {"control character", {{a, b, "x\ny"}}},
        {"not UTF-8", {{a, b, "\xC3("}}},
    };
    for (const auto& [what, ranges] : cases) {
        EXPECT_FALSE(write_ipv6_location_database(ranges)) << what;
    }
    EXPECT_TRUE(write_ipv6_location_database({{a, b, std::string(255, 'x')}}));

    // Name indexes stop below the marker of an unknown location.
    Ranges many;
    // The loop writes names 0 to kIpv6LargestNameCount - 1. Finding "65534" at ipv6(0x2001,
    // 0xfffe) shows the count is 65535, so one more name would need index FF FF, the unknown
    // marker, and is refused.
    for (std::uint16_t i = 0; i < kIpv6LargestNameCount; ++i) {
        many.push_back({ipv6(0x2001, i), ipv6(0x2001, i), std::to_string(i)});
    }
    std::optional<std::string> full = write_ipv6_location_database(many);
    ASSERT_TRUE(full);
    std::optional<Ipv6LocationTable> table = Ipv6LocationTable::parse(*full);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->location(ipv6(0x2001, 0xfffe)), "65534");
    many.push_back({ipv6(0x2002), ipv6(0x2002), "one too many"});
    EXPECT_FALSE(write_ipv6_location_database(many));
}

// The lambda keeps a reference to asked, so the vector must outlive the database that holds it.
// Every host gets an empty answer.
std::function<std::string(const std::string&)> recording_resolver(std::vector<std::string>& asked) {
    return [&asked](const std::string& host) {
        asked.push_back(host);
        return std::string();
    };
}

TEST(LocationDatabase, LooksUpIpv6AddressesInTheFileBesideTheIpv4One) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "quorvi_IP.dat";
    write_sample_database(path);
    write_sample_ipv6_database(dir.path() / "quorvi_IP6.dat");
    std::vector<std::string> asked;
    std::unique_ptr<LocationDatabase> database =
        LocationDatabase::open(path, recording_resolver(asked));
    ASSERT_NE(database, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"2400:cb00::1", "美国"},        {"2400:CB01:0:0:0:0:0:1", "美国"},
        {"2001:db8::1", "文档示例地址"}, {"2a00:1458::", ""},
        {"::ffff:1.0.1.7", "中国 联通"},  // IPv4-mapped: the IPv4 address's location
        {"::ffff:100:107", "中国 联通"}, {"8.8.8.8", "美国"},
    };
    for (const auto& [address, location] : cases) {
        EXPECT_EQ(database->location(address), location) << address;
    }
    // gtest builds the message only when the expectation fails, so front() is read only when asked
    // holds an entry.
    EXPECT_TRUE(asked.empty()) << "an address is no host name to resolve: " << asked.front();
}

TEST(LocationDatabase, AMissingOrDamagedIpv6FileLeavesOnlyIpv6LocationsEmpty) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "quorvi_IP.dat";
    write_sample_database(path);
    std::filesystem::path ipv6_path = dir.path() / "quorvi_IP6.dat";
    // The first pass has no IPv6 file; the second has one cut short by a byte. Both must leave
    // IPv6 lookups empty while mapped and plain IPv4 addresses still find the US.
    for (bool damaged : {false, true}) {
        if (damaged) {
            write_sample_ipv6_database(ipv6_path);
            std::filesystem::resize_file(ipv6_path, std::filesystem::file_size(ipv6_path) - 1);
        }
        std::vector<std::string> asked;
        std::unique_ptr<LocationDatabase> database =
            LocationDatabase::open(path, recording_resolver(asked));
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(database->location("2400:cb00::1"), "") << damaged;
        EXPECT_EQ(database->location("::ffff:8.8.8.8"), "美国") << damaged;
        EXPECT_EQ(database->location("8.8.8.8"), "美国") << damaged;
        EXPECT_TRUE(asked.empty()) << damaged;
    }
}

}  // namespace
}  // namespace quorvi
