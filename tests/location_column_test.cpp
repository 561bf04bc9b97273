#include "groups/location_column.h"

#include <gtest/gtest.h>

#include "iplocation/country_names.h"
#include "iplocation/reserved_ranges.h"

namespace quorvi {
namespace {

TEST(CountryNames, TableHasEveryRowInOrder) {
    const std::vector<CountryName>& rows = country_names();
    ASSERT_EQ(rows.size(), 231u);
    EXPECT_EQ(rows.front().english, "Afghanistan");
    EXPECT_EQ(rows.front().chinese, "阿富汗");
    EXPECT_EQ(rows[120].english, "Macau");
    EXPECT_EQ(rows[120].chinese, "澳门（中国）");
    EXPECT_EQ(rows.back().english, "European Union");
    EXPECT_EQ(rows.back().chinese, "欧盟");
    EXPECT_FALSE(kCountryNameTable.ends_with("\r\n"));
    for (const CountryName& row : rows) {
        EXPECT_FALSE(row.english.empty() || row.chinese.empty());
        EXPECT_EQ(row.english.find_first_of("|\r\n"), std::string_view::npos) << row.english;
        EXPECT_EQ(row.chinese.find_first_of("|\r\n"), std::string_view::npos) << row.chinese;
    }
}

TEST(CountryNames, LookupTakesTheFirstExactMatch) {
    struct Case {
        const char* chinese;
        std::optional<std::string_view> english;
    };
    const Case cases[] = {
        {"刚果", "Congo (Congo-Kinshasa)"},  // listed twice
        {"东帝汶", "East Timor"},            // listed twice
        {"中国", "China"},
        {"香港", "Hong Kong"},
        {"台湾", "Taiwan"},
        {"欧盟", "European Union"},
        {"澳门", std::nullopt},  // the table says 澳门（中国）
        {"美属", std::nullopt},  // only part of 美属萨摩亚
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(english_country_name(c.chinese), c.english) << c.chinese;
    }
    EXPECT_EQ(chinese_country_name("cocos (KEELING) islands"), "科科斯群岛");
}

TEST(CountryNames, EveryReservedRangeTextHasAnEnglishName) {
    for (const ReservedRange& range : kReservedRanges) {
        std::optional<std::string_view> english = english_country_name(range.description);
        ASSERT_TRUE(english.has_value()) << range.description;
        EXPECT_EQ(
            english->find_first_not_of(" -abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
            std::string_view::npos)
            << *english;
    }
}

TEST(LocationColumn, FollowsTheRulesOfEachLanguage) {
    struct Case {
        const char* location;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {"香港 电讯", "Hong Kong", "香港"},
        {"中国 骨干网", "China", "中国骨干网"},
        {"美国", "United States", "美国"},
        {"美国 加利福尼亚州", "United States", "美国"},
        {"广东省深圳市 电信", "广东省深圳市 电信", "广东省深圳市"},
        // Region words: a later one wins, 中国 last of all.
        {"香港特别行政区 中国电信", "China", "香港特别行政区中国电信"},
        {"澳门 台湾人", "Taiwan", "澳门"},
        // 澳门 alone finds no row, so the whole text stays.
        {"澳门 电讯", "澳门 电讯", "澳门"},
        {"教育网骨干网 节点", "教育网", "教育网骨干网"},
        {"局域网", "Private network", "局域网"},
        {"本机地址", "Loopback", "本机地址"},
        {"文档示例地址", "Documentation", "文档示例地址"},
        {"火星 某处 基站", "火星 某处 基站", "火星"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(location_column(c.location, Language::EN), c.english) << c.location;
        EXPECT_EQ(location_column(c.location, Language::SC), c.chinese) << c.location;
    }
}

}  // namespace
}  // namespace quorvi
