/*
 * Feeds geoip6-style lines of start, end and country code, together with an iso-codes JSON list,
 * to build_ipv6_country_ranges. It then writes the result with write_ipv6_location_database and
 * parses it back into an Ipv6LocationTable to look addresses up. The expected texts show how
 * overlaps are settled, how special-purpose ranges replace country data and what unknown codes
 * turn into. Unreadable lines or JSON must yield a non-empty error, and a last test runs on
 * installed Debian data when it can be read.
 */
#include "iplocation/ipv6_database_builder.h"

#include <gtest/gtest.h>

#include "iplocation/database_builder.h"
#include "iplocation/ipv6_location_table.h"
#include "support/file_io.h"

namespace quorvi {
namespace {

// Only six countries are listed; ZZ has no entry here.
const char* const kIsoCodes = R"({"3166-1": [
  {"alpha_2": "CN", "name": "China"},
  {"alpha_2": "KR", "name": "Korea, Republic of", "common_name": "South Korea"},
  {"alpha_2": "IE", "name": "Ireland"},
  {"alpha_2": "GL", "name": "Greenland"},
  {"alpha_2": "JP", "name": "Japan"},
  {"alpha_2": "US", "name": "United States"}
]})";

// EXPECT lets the test go on after a failed write or parse. value() on an empty optional then
// throws std::bad_optional_access, which gtest reports as a failure of the test.
Ipv6LocationTable table_of(const BuiltIpv6Ranges& built) {
    std::optional<std::string> bytes = write_ipv6_location_database(built.ranges);
    EXPECT_TRUE(bytes);
    std::optional<Ipv6LocationTable> table = Ipv6LocationTable::parse(bytes.value_or(""));
    EXPECT_TRUE(table);
    return std::move(table).value();
}

TEST(Ipv6DatabaseBuilder, NamesCountriesAndGivesReservedRangesTheirTexts) {
    // Out of order; a line inside an earlier one and one overlapping its end; the special-purpose
    // ranges win over what the data says of them.
    const char* geoip6 =
        "# comment\n"
        "2a00:1450::,2a00:1457:ffff:ffff:ffff:ffff:ffff:ffff,IE\r\n"
        "2001:4:112::,2001:4:112:ffff:ffff:ffff:ffff:ffff,US\n"
        "2001:db8::,2001:db8:ffff:ffff:ffff:ffff:ffff:ffff,JP\n"
        "2002::,2002:ffff:ffff:ffff:ffff:ffff:ffff:ffff,JP\n"
        "2400:cb00::,2400:cb00:ffff:ffff:ffff:ffff:ffff:ffff,US\n"
        "2400:cb02::,2400:cb02:ffff:ffff:ffff:ffff:ffff:ffff,??\n"
        "240e::,240e:fff:ffff:ffff:ffff:ffff:ffff:ffff,CN\n"
        "240e:800::,240e:800:ffff:ffff:ffff:ffff:ffff:ffff,JP\n"
        "240e:f00::,240e:1000:ffff:ffff:ffff:ffff:ffff:ffff,KR\n"
        "2a00:1458::,2a00:1458:0:ffff:ffff:ffff:ffff:ffff,GL\n"
        "2c0f:f000::,2c0f:f000:ffff:ffff:ffff:ffff:ffff:ffff,ZZ\n"
        "fd00:9002:102::,fd00:9002:102:fff:ffff:ffff:ffff:ffff,??\n"
        "fe80::,fe80::ffff,JP\n";
    BuiltIpv6Ranges built = build_ipv6_country_ranges(geoip6, kIsoCodes);
    ASSERT_EQ(built.error, "");
    // Each range must end strictly below the next one's start. This means the output is sorted and
    // free of overlap, although the input lines were not.
    for (std::size_t i = 1; i < built.ranges.size(); ++i) {
        EXPECT_LT(built.ranges[i - 1].end, built.ranges[i].start) << "ascending, disjoint at " << i;
    }
    Ipv6LocationTable table = table_of(built);
    const std::pair<const char*, const char*> cases[] = {
        {"::", "本网络地址"},
        {"::1", "本机地址"},
        {"::2", "保留地址"},
        {"100::1", "保留地址"},
        {"64:ff9b::808:808", "协议保留地址"},
        {"2001:4:112::1", "协议保留地址"},
        {"2001:2::1", "网络测试地址"},
        {"2001:db8::1", "文档示例地址"},
        {"2002:c000:204::1", "协议保留地址"},
        {"2003::1", ""},
        {"2400:cb00::", "美国"},
        {"2400:cb02::1", ""},
        {"240e::", "中国"},
        {"240e:800::1", "中国"},
        {"240e:fff:ffff:ffff:ffff:ffff:ffff:ffff", "中国"},
        {"240e:1000::", "韩国"},
        {"240e:1000:ffff:ffff:ffff:ffff:ffff:ffff", "韩国"},
        {"240e:1001::", ""},
        {"2a00:1450::1", "爱尔兰"},
        {"2a00:1458::", "Greenland"},
        {"2c0f:f000::", "ZZ"},
        {"3fff::1", "文档示例地址"},
        {"4000::", "保留地址"},
        {"fd00:9002:102::1", "局域网"},
        {"fc00::", "局域网"},
        {"fe80::1", "链路本地地址"},
        {"fec0::1", "保留地址"},
        {"ff02::1", "组播地址"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "组播地址"},
    };
    for (const auto& [address, location] : cases) {
        EXPECT_EQ(table.location(parse_ipv6(address).value()), location) << address;
    }
}

// Each line fails in its own way: no end address, start after end, decimal numbers, a prefix
// length, a zone index. Iso-codes text that is not JSON must also give an error.
TEST(Ipv6DatabaseBuilder, ReportsUnreadableInput) {
    const char* const bad_lines[] = {
        "2001:db8::,JP\n",
        "2001:db8::1,2001:db8::,JP\n",
        "16777216,16777471,CN\n",
        "2001:db8::/32,2001:db8::ffff,JP\n",
        "2001:db8::%1,2001:db8::ffff,JP\n",
    };
    for (const char* line : bad_lines) {
        EXPECT_NE(build_ipv6_country_ranges(line, kIsoCodes).error, "") << line;
    }
    EXPECT_NE(build_ipv6_country_ranges("2001:db8::,2001:db8::1,JP\n", "not json").error, "");
}

// Reads the files at kDebianGeoip6Path and kDebianIsoCodesPath and skips the test when either
// cannot be read.
TEST(Ipv6DatabaseBuilder, DebianDataGivesSensibleCountries) {
    std::optional<std::string> geoip6 = read_file_bytes(path_from_utf8(kDebianGeoip6Path));
    std::optional<std::string> iso_codes = read_file_bytes(path_from_utf8(kDebianIsoCodesPath));
    if (!geoip6 || !iso_codes) {
        GTEST_SKIP() << "tor-geoipdb or iso-codes is not installed";
    }
    BuiltIpv6Ranges built = build_ipv6_country_ranges(*geoip6, *iso_codes);
    ASSERT_EQ(built.error, "");
    Ipv6LocationTable table = table_of(built);
    const std::pair<const char*, const char*> cases[] = {
        {"2001:4860:4860::8888", "美国"},
        {"240e::1", "中国"},
        {"2001:db8::1", "文档示例地址"},
        {"fe80::1", "链路本地地址"},
    };
    for (const auto& [address, location] : cases) {
        EXPECT_EQ(table.location(parse_ipv6(address).value()), location) << address;
    }
}

}  // namespace
}  // namespace quorvi
