/*
 * Checks two helpers that handle a received body: text_from_body, which turns raw bytes into UTF-8
 * text, and gzip_decode, which inflates a gzip body under a byte limit. The text cases show the
 * order the conversion keeps: the body is first cut at its first zero byte, then every byte that
 * cannot stand in valid UTF-8 becomes '?'. The gzip cases show that input that is not gzip and
 * output over the limit both give empty bytes, with too_large telling the two apart.
 */
#include "source/body_text.h"

#include <gtest/gtest.h>

#include "gzip_encoded.h"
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
    // The expected texts show how '?' is counted: a sequence cut short gives one '?' for all its
    // bytes, while an overlong form, an encoded surrogate, a value past U+10FFFF and stray
    // continuation bytes give one '?' per byte. A byte-order mark becomes '?' only at the very
    // start.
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
    // c.what is streamed into each expectation so a failure names its case instead of showing only
    // raw bytes.
    for (const Case& c : cases) {
        EXPECT_EQ(text_from_body(c.body), c.text) << c.what;
    }
}

TEST(GzipDecoder, InputThatIsNotGzipGivesNothing) {
    // Empty input and uncompressed text both give empty bytes with too_large false, so a caller
    // can tell a failed decode from one that ran over the limit.
    for (std::string_view input : {"", "plain text, not compressed", "\x1F\x8B"}) {
        GzipDecoded decoded = gzip_decode(input, 1000);
        EXPECT_EQ(decoded.bytes, "") << input;
        EXPECT_FALSE(decoded.too_large) << input;
    }
}

TEST(GzipDecoder, DecodingStopsAtTheLimit) {
    // Far more than one decoding step, and a small body for its size, as a gzip bomb is.
    const std::string plain(100'000, 'A');
    const std::string encoded = gzip_encoded(plain);
    // Asserting the encoded form is under 1000 bytes keeps the ratio above 100 to 1, so the limit,
    // not the input size, is what stops decoding.
    ASSERT_LT(encoded.size(), 1000u);
    // The limit is inclusive: output of exactly plain.size() bytes is returned whole and is not
    // too large.
    GzipDecoded whole = gzip_decode(encoded, plain.size());
    EXPECT_EQ(whole.bytes, plain) << "exactly at the limit";
    EXPECT_FALSE(whole.too_large);
    // One byte under the whole size, a small fraction of it and zero all give too_large with no
    // bytes, so output decoded before the limit was met is never handed back.
    for (std::size_t limit : {plain.size() - 1, std::size_t{8192}, std::size_t{0}}) {
        GzipDecoded cut = gzip_decode(encoded, limit);
        EXPECT_TRUE(cut.too_large) << limit;
        EXPECT_EQ(cut.bytes, "") << limit;
    }
}

}  // namespace
}  // namespace quorvi
