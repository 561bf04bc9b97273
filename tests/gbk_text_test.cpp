#include "iplocation/gbk_text.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

// The same bytes must come out of iconv on Linux and code page 936 on Windows (and Wine).
TEST(GbkText, ConvertsBothWays) {
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"QVIP.NET", "QVIP.NET"},
        {"中国", "\xD6\xD0\xB9\xFA"},
        {"澳门（中国）", "\xB0\xC4\xC3\xC5\xA3\xA8\xD6\xD0\xB9\xFA\xA3\xA9"},
        {"\xE3\x80\x80", "\xA1\xA1"},  // the full-width space
        {"\xE2\x82\xAC", "\x80"},      // the euro sign, as code page 936 has it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk_from_utf8(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(utf8_from_gbk(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(GbkText, RefusesTextsWithoutAForm) {
    EXPECT_EQ(utf8_from_gbk("\xD6"), std::nullopt) << "a lead byte at the end";
    EXPECT_EQ(utf8_from_gbk("\x81\x20"), std::nullopt) << "a lead byte before a space";
    EXPECT_EQ(gbk_from_utf8("\xF0\x9F\x98\x80"), std::nullopt) << "an emoji";
    EXPECT_EQ(gbk_from_utf8("\xC3"), std::nullopt) << "cut-off UTF-8";
}

}  // namespace
}  // namespace quorvi
