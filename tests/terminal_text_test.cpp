#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "cli/terminal_text.h"

namespace quorvi::cli {
namespace {

// What the terminal receives for `writes`, each a write of its own, through the buffer.
std::string shown(const std::vector<std::string>& writes) {
    std::stringbuf terminal;
    {
        TerminalTextBuffer buffer(terminal);
        std::ostream stream(&buffer);
        for (const std::string& text : writes) {
            stream << text << std::flush;
        }
    }
    return terminal.str();
}

// Each byte of `text` as a write of its own, as numbers and single characters reach a stream
// buffer.
std::vector<std::string> single_bytes(const std::string& text) {
    std::vector<std::string> bytes;
    for (char byte : text) {
        bytes.emplace_back(1, byte);
    }
    return bytes;
}

struct ShownCase {
    std::string text;
    std::string expected;
};

TEST(TerminalText, ControlsAreShownEscaped) {
    const std::vector<ShownCase> cases = {
        {"plain text 转 ü €\n", "plain text 转 ü €\n"},
        {"tab\tand\nline feeds\n", "tab\tand\nline feeds\n"},
        {"tip \x1b]0;owned\x07 \x1b[2J end", "tip \\x1b]0;owned\\x07 \\x1b[2J end"},
        {std::string("nul\0!", 5), "nul\\x00!"},
        {"back\bspace del\x7f", "back\\x08space del\\x7f"},
        {"crlf\r\nends\r\n", "crlf\r\nends\r\n"},
        {"c1 \xc2\x9b"
         "2J \xc2\x80 \xc2\x9f",
         "c1 \\u009b2J \\u0080 \\u009f"},
        {"after c1 \xc2\xa0 nbsp", "after c1 \xc2\xa0 nbsp"},
        {"latin-1 \xe9t\xe9", "latin-1 \\xe9t\\xe9"},
        {"gbk \xb9\xfa", "gbk \\xb9\\xfa"},
        {"broken \xe4\xb8"
         "A",
         "broken \\xe4\\xb8A"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80",
         "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
        {"cut at the end \xe8\xbd", "cut at the end \\xe8\\xbd"},
    };
    for (const ShownCase& c : cases) {
        EXPECT_EQ(shown({c.text}), c.expected) << c.text;
        // Written byte by byte, the sequences and line ends that span writes come out the same.
        EXPECT_EQ(shown(single_bytes(c.text)), c.expected) << c.text << " byte by byte";
    }
}

TEST(TerminalText, ControlsOfTextDirectionAreShownEscaped) {
    // Each would turn the rest of a skip message or a status line around on screen.
    const std::vector<ShownCase> cases = {
        {"\u061c", "\\u061c"},
        {"\u200e", "\\u200e"},
        {"\u200f", "\\u200f"},
        {"\u202a", "\\u202a"},
        {"\u202b", "\\u202b"},
        {"\u202c", "\\u202c"},
        {"\u202d", "\\u202d"},
        {"\u202e", "\\u202e"},
        {"\u2066", "\\u2066"},
        {"\u2067", "\\u2067"},
        {"\u2068", "\\u2068"},
        {"\u2069", "\\u2069"},
        // Their neighbours are ordinary text: a joiner, a dash, the line separator, Arabic, and
        // a character of four bytes.
        {"\u200d\u2010\u2028\u2065\u206a\u061b\u0627\U0001F600",
         "\u200d\u2010\u2028\u2065\u206a\u061b\u0627\U0001F600"},
    };
    for (const ShownCase& c : cases) {
        std::string text = "Skipped: pay" + c.text + "lap.test\x1b[0m 转 ok\n";
        std::string expected = "Skipped: pay" + c.expected + "lap.test\\x1b[0m 转 ok\n";
        EXPECT_EQ(shown({text}), expected) << c.expected;
        EXPECT_EQ(shown(single_bytes(text)), expected) << c.expected << " byte by byte";
    }
}

TEST(TerminalText, SequencesAndLineEndsSpanWrites) {
    EXPECT_EQ(shown({"转 first half \xe8", "\xbd\xac and the rest"}),
              "转 first half 转 and the rest");
    EXPECT_EQ(shown({"hosts line\r", "\nnext\r", "x"}), "hosts line\r\nnext\\rx");
    EXPECT_EQ(shown({"escape split \xc2", "\x9b"}), "escape split \\u009b");
}

TEST(TerminalText, CarriageReturnInsideATextIsShownEscaped) {
    // It would move the cursor back over what the line showed before it.
    EXPECT_EQ(shown({"Skipped: x\rApplied.\n"}), "Skipped: x\\rApplied.\n");
    EXPECT_EQ(shown({"ends on cr\r"}), "ends on cr\\r");
}

TEST(TerminalText, ProgressLineReturnsTheCursor) {
    // The check command's progress line: a carriage return of its own, the line, and at the end
    // blanks over it between two more.
    EXPECT_EQ(shown({"\r", "Measuring... 1/2", "\r", "Measuring... 2/2", "\r", "       ", "\r"}),
              "\rMeasuring... 1/2\rMeasuring... 2/2\r       \r");
    EXPECT_EQ(shown({"\r", "Measuring\x1b[2J... 1/2"}), "\rMeasuring\\x1b[2J... 1/2");
}

TEST(JsonOutput, ControlsAboveTheAsciiOnesAreEscapedToo) {
    std::string text = "a\x1b[0m b\x7f c\xc2\x9b d\xc2\xa0 e转";
    std::string json = json_text(nlohmann::json{{"tips", text}});
    EXPECT_EQ(json, "{\n  \"tips\": \"a\\u001b[0m b\\u007f c\\u009b d\xc2\xa0 e转\"\n}\n");
    EXPECT_EQ(nlohmann::json::parse(json)["tips"], text) << "the same text once read back";
}

}  // namespace
}  // namespace quorvi::cli
