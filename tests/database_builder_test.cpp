/*
 * Tests build_country_ranges, which turns a GeoIP country table and the iso-codes JSON into ranges
 * covering the whole IPv4 space. The ranges go through write_location_database and are then read
 * back by address with location_of_number. The cases cover merging, names taken from a table, from
 * an alias or from iso-codes, reserved blocks that keep their own text, gap filling, and input
 * that must be reported as unreadable.
 */
#include "iplocation/database_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "iplocation/address_number.h"
#include "iplocation/database_bytes.h"
#include "iplocation/location_reader.h"
#include "support/file_io.h"

namespace quorvi {
namespace {

// KR and BO have a common_name as well as a name, GL and CW have only a name, and CW's name holds
// a non-ASCII letter.
const char* const kIsoCodes = R"({"3166-1": [
  {"alpha_2": "CN", "name": "China"},
  {"alpha_2": "KR", "name": "Korea, Republic of", "common_name": "South Korea"},
  {"alpha_2": "BO", "name": "Bolivia, Plurinational State of", "common_name": "Bolivia"},
  {"alpha_2": "GL", "name": "Greenland"},
  {"alpha_2": "CW", "name": "Curaçao"},
  {"alpha_2": "US", "name": "United States"}
]})";

// Reads the location of one address number from an in-memory copy of the built database.
std::string locate(const std::string& database, std::uint32_t number) {
    MemoryDatabaseBytes bytes(database);
    return location_of_number(bytes, number);
}

TEST(DatabaseBuilder, NamesCountriesAndFillsEveryGap) {
    // CN twice in a row merges; the US range crosses 10.0.0.0/8, which keeps its own text.
    const char* geoip =
        "# comment\n"
        "16777472,16777727,CN\n"
        "16777728,16778239,CN\r\n"
        "16778240,16778495,??\n"
        "150994944,184549375,US\n"
        "184549376,184549631,KR\n"
        "201326592,201326847,BO\n"
        "201326848,201327103,GL\n"
        "201327104,201327359,CW\n"
        "201327360,201327615,EU\n"
        "201327616,201327871,AP\n";
    BuiltRanges built = build_country_ranges(geoip, kIsoCodes);
    ASSERT_EQ(built.error, "");
    std::optional<std::string> database = write_location_database(built.ranges);
    ASSERT_TRUE(database);
    // The ranges must tile the space with no hole: the first starts at 0, the last ends at
    // 0xFFFFFFFF, and each starts one past the previous end.
    EXPECT_EQ(built.ranges.front().start, 0u);
    EXPECT_EQ(built.ranges.back().end, 0xFFFFFFFFu);
    for (std::size_t i = 1; i < built.ranges.size(); ++i) {
        EXPECT_EQ(built.ranges[i].start, built.ranges[i - 1].end + 1) << "no hole before " << i;
    }

    struct Case {
        std::uint32_t number;
        const char* location;
    };
    const Case cases[] = {
        {ipv4(1, 0, 1, 0), "中国"},       {ipv4(1, 0, 3, 255), "中国"},
        {ipv4(1, 0, 4, 0), ""},  // ?? is a gap
        {ipv4(1, 0, 0, 255), ""},         {ipv4(9, 0, 0, 0), "美国"},
        {ipv4(10, 1, 2, 3), "局域网"},    {ipv4(10, 255, 255, 255), "局域网"},
        {ipv4(11, 0, 0, 0), "韩国"},       // through the alias of KR
        {ipv4(12, 0, 0, 0), "玻利维亚"},   // through iso-codes' common name
        {ipv4(12, 0, 1, 0), "Greenland"},  // no row in the table: iso-codes' name
        {ipv4(12, 0, 2, 0), "CW"},         // iso-codes' name has no GBK form
        {ipv4(12, 0, 3, 0), "欧盟"},       // not in iso-codes but in the table
        {ipv4(12, 0, 4, 0), "AP"},        {ipv4(127, 0, 0, 1), "本机地址"},
        {ipv4(192, 168, 1, 1), "局域网"}, {ipv4(255, 255, 255, 255), "广播地址"},
        {ipv4(200, 0, 0, 0), ""},
    };
    // Counting ranges with the China text shows that the adjacent CN rows became a single range
    // rather than two.
    std::size_t merged_china = 0;
    for (const LocationRange& range : built.ranges) {
        merged_china += range.country == "中国";
    }
    EXPECT_EQ(merged_china, 1u);
    for (const Case& c : cases) {
        EXPECT_EQ(locate(*database, c.number), c.location) << c.number;
    }
}

// A broken JSON file, a row missing its country, a start after its end such as 5,2, and a
// non-numeric end each give a non-empty error.
TEST(DatabaseBuilder, ReportsUnreadableInput) {
    EXPECT_NE(build_country_ranges("1,2,CN\n", "not json").error, "");
    EXPECT_NE(build_country_ranges("1,2\n", kIsoCodes).error, "");
    EXPECT_NE(build_country_ranges("5,2,CN\n", kIsoCodes).error, "");
    EXPECT_NE(build_country_ranges("1,x,CN\n", kIsoCodes).error, "");

    // Members of the wrong kind are passed over: the code stands for the name.
    BuiltRanges odd = build_country_ranges(
        "16777216,16777471,GL\n", R"({"3166-1": [{"alpha_2": 5}, {"alpha_2": "GL", "name": []}]})");
    EXPECT_EQ(odd.error, "");
    ASSERT_GE(odd.ranges.size(), 2u);
    EXPECT_EQ(odd.ranges[1].country, "GL");
}

// Runs against the system's packaged data files and is skipped when either one cannot be read.
TEST(DatabaseBuilder, DebianDataGivesSensibleCountries) {
    std::optional<std::string> geoip = read_file_bytes(path_from_utf8(kDebianGeoipPath));
    std::optional<std::string> iso_codes = read_file_bytes(path_from_utf8(kDebianIsoCodesPath));
    if (!geoip || !iso_codes) {
        GTEST_SKIP() << "tor-geoipdb or iso-codes is not installed";
    }
    BuiltRanges built = build_country_ranges(*geoip, *iso_codes);
    ASSERT_EQ(built.error, "");
    std::optional<std::string> database = write_location_database(built.ranges);
    ASSERT_TRUE(database);
    EXPECT_EQ(locate(*database, ipv4(1, 0, 1, 9)), "中国");
    EXPECT_EQ(locate(*database, ipv4(8, 8, 8, 8)), "美国");
    EXPECT_EQ(locate(*database, ipv4(127, 0, 0, 1)), "本机地址");
}

}  // namespace
}  // namespace quorvi
