#include "support/utf8_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvi {
namespace {

// The lengths both the body text conversion and the hosts character set step by.
TEST(Utf8Sequence, LengthOfWellFormedAndBrokenSequences) {
    struct Case {
        std::string text;
        std::size_t pos;
        Utf8Sequence expected;
    };
    const Case cases[] = {
        {"a", 0, {1, true}},
        {"\xC3\xA9", 0, {2, true}},
        {"x\xE4\xB8\xAD", 1, {3, true}},
        {"\xF0\x9F\x98\x80", 0, {4, true}},
        {"\xF4\x8F\xBF\xBF", 0, {4, true}},   // U+10FFFF, the last character
        {"\xE4\xB8\xAD", 1, {1, false}},      // inside a character
        {"\xE4\xB8", 0, {2, false}},          // cut at the end of the text
        {"\xE4\xB8!", 0, {2, false}},         // cut by the next character
        {"\xC0\xAF", 0, {1, false}},          // overlong two-byte form
        {"\xE0\x80\x80", 0, {1, false}},      // overlong three-byte form
        {"\xED\xA0\x80", 0, {1, false}},      // encoded surrogate
        {"\xF4\x90\x80\x80", 0, {1, false}},  // beyond U+10FFFF
        {"\xF5\x80", 0, {1, false}},
        {"\xFF", 0, {1, false}},
    };
    for (const Case& c : cases) {
        Utf8Sequence found = utf8_sequence_at(c.text, c.pos);
        EXPECT_EQ(found.length, c.expected.length) << testing::PrintToString(c.text);
        EXPECT_EQ(found.well_formed, c.expected.well_formed) << testing::PrintToString(c.text);
    }
}

TEST(Utf8Sequence, CodePointOfEachLength) {
    const std::pair<std::string, char32_t> cases[] = {
        {"a", U'a'},
        {"\xC2\x80", U'\u0080'},
        {"\xDF\xBF", U'\u07FF'},
        {"\xE2\x80\xAE", U'\u202E'},
        {"\xEF\xBF\xBD", U'\uFFFD'},
        {"\xF0\x9F\x98\x80", U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
    };
    for (const auto& [sequence, code_point] : cases) {
        EXPECT_EQ(utf8_code_point(sequence), code_point) << testing::PrintToString(sequence);
    }
}

}  // namespace
}  // namespace quorvi
