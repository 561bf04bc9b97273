/*
 * Checks that TextLines splits text into each line's content and its line end under a named
 * LineBreak rule. lines_of turns the lines into pairs, so each case's whole result is compared at
 * once.
 */
#include "support/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvi {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;  // content, line end

Lines lines_of(std::string_view text, LineBreak rule) {
    Lines lines;
    for (const TextLine& line : TextLines(text, rule)) {
        lines.emplace_back(line.content, line.end);
    }
    return lines;
}

TEST(TextLines, SplitsByTheNamedRule) {
    struct Case {
        std::string text;
        LineBreak rule;
        Lines lines;
    };
    // Empty text gives no lines, a last line without an end has an empty end, and a final end adds
    // no empty line. Under CrLf only CR LF ends a line, so a lone LF or CR stays in the content.
    // Under Lf both LF and CR LF end lines, and a lone CR ends one only at the very end of the
    // text.
    const Case cases[] = {
        {"", LineBreak::CrLf, {}},
        {"a", LineBreak::CrLf, {{"a", ""}}},
        {"a\r\nb\r\n", LineBreak::CrLf, {{"a", "\r\n"}, {"b", "\r\n"}}},
        {"a\r\n\r\nb", LineBreak::CrLf, {{"a", "\r\n"}, {"", "\r\n"}, {"b", ""}}},
        {"a\nb\rc\r\r\n", LineBreak::CrLf, {{"a\nb\rc\r", "\r\n"}}},
        {"\r\n", LineBreak::CrLf, {{"", "\r\n"}}},
        {"", LineBreak::Lf, {}},
        {"a\nb", LineBreak::Lf, {{"a", "\n"}, {"b", ""}}},
        {"a\r\nb\n", LineBreak::Lf, {{"a", "\r\n"}, {"b", "\n"}}},
        {"a\r\r\n\n", LineBreak::Lf, {{"a\r", "\r\n"}, {"", "\n"}}},
        {"a\rb", LineBreak::Lf, {{"a\rb", ""}}},
        {"last\r", LineBreak::Lf, {{"last", "\r"}}},
        {"\r", LineBreak::Lf, {{"", "\r"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.text, c.rule), c.lines)
            << '"' << c.text << "\" by " << (c.rule == LineBreak::CrLf ? "CR LF" : "LF");
    }
}

}  // namespace
}  // namespace quorvi
