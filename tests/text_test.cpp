/*
 * Checks the text helpers against tables of inputs: how split cuts at a separator, which spaces
 * trim and is_blank remove, how text_to_int reads a leading number, and how expand_line_breaks and
 * replace_all substitute.
 */
#include "support/text.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

using Pieces = std::vector<std::string>;

TEST(Split, FollowsThePieceRules) {
    struct Case {
        std::string text;
        std::string separator;
        Pieces pieces;
    };
    // An empty text has no pieces, yet a lone separator gives one empty piece; multi-byte
    // separators and multi-byte text are cut the same way.
    const Case cases[] = {
        {"", ",", {}},
        {"a", ",", {"a"}},
        {"a,b", ",", {"a", "b"}},
        {"a,b,", ",", {"a", "b"}},      // a separator at the end adds no empty piece
        {"a,,b", ",", {"a", "", "b"}},  // two in a row give an empty piece
        {",a", ",", {"", "a"}},
        {",", ",", {""}},
        {"中国 电信", " ", {"中国", "电信"}},
        {"x||y", "||", {"x", "y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, c.separator), c.pieces) << '"' << c.text << '"';
    }
}

TEST(Trim, RemovesAsciiAndFullWidthSpacesOnly) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("\xE3\x80\x80"
                   "a\xE3\x80\x80 "),
              "a");
    // Tabs and line breaks stay, because only ASCII spaces and the full-width space count.
    EXPECT_EQ(trim("\tab\t"), "\tab\t");
    EXPECT_EQ(trim("\r\n"), "\r\n");
    EXPECT_TRUE(is_blank(" \xE3\x80\x80 "));
    EXPECT_TRUE(is_blank(""));
    EXPECT_FALSE(is_blank("\t"));
    // A character whose bytes merely start like the full-width space is not a space.
    EXPECT_EQ(trim("\xE3\x80\x81"), "\xE3\x80\x81");
}

TEST(TextToInt, ReadsLikeTheCatalogueExpects) {
    // Leading spaces or tabs are skipped, then one sign and the digits up to the first other
    // character are read. No digits gives 0, and values beyond 32 bits clamp to the int32 limits.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"443", 443},
        {"  80", 80},
        {"\t-12x", -12},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"0101", 101},
        {"12 34", 12},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483648LL},
        {"- 5", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(text_to_int(text), value) << '"' << text << '"';
    }
}

TEST(LineBreaks, BackslashNBecomesLf) {
    EXPECT_EQ(expand_line_breaks("one\\ntwo\\n"), "one\ntwo\n");
    EXPECT_EQ(expand_line_breaks("a\\\\b"), "a\\\\b");
    EXPECT_EQ(replace_all("aaa", "a", "bb"), "bbbbbb");
}

}  // namespace
}  // namespace quorvi
