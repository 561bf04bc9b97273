#include "source/body_text.h"

#include <gtest/gtest.h>

#include "source/gzip_decoder.h"

namespace quorvi {
namespace {

TEST(BodyText, Utf8IsKeptAndBrokenSequencesBecomeQuestionMarks) {
    using namespace std::string_literals;
    struct Case {
        std::string body;
        std::string text;
        const char* what;
    };
    const Case cases[] = {
        {"plain\r\n", "plain\r\n", "ASCII"},
        {"中文 😀", "中文 😀", "Chinese and a character outside GBK stay as they are"},
        {"a\xFF"
         "b",
         "a?b", "a byte that never occurs in UTF-8"},
        {"a\xE4\xB8"
         "b",
         "a?b", "a cut three-byte sequence is one character"},
        {"\xE4\xB8", "?", "cut at the very end"},
        {"\xC0\xAF", "??", "overlong form"},
        {"\xED\xA0\x80", "???", "encoded surrogate"},
        {"\xF4\x90\x80\x80", "????", "beyond U+10FFFF"},
        {"\x80\x80x", "??x", "stray continuation bytes"},
        {"\xEF\xBB\xBF[quorvi]", "?[quorvi]",
         "a leading byte-order mark reads as the '?' that gets dropped"},
        {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF", "only a leading byte-order mark"},
        {"before\0after"s, "before", "the text ends at the first zero byte"},
        {"\xE4\xB8\0\xAD"s, "?", "the cut comes before the conversion"},
        {"", "", "empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_from_body(c.body), c.text) << c.what;
    }
}

TEST(GzipDecoder, InputThatIsNotGzipGivesNothing) {
    EXPECT_EQ(gzip_decode(""), "");
    EXPECT_EQ(gzip_decode("plain text, not compressed"), "");
    EXPECT_EQ(gzip_decode("\x1F\x8B"), "") << "a header cut short";
}

}  // namespace
}  // namespace quorvi
