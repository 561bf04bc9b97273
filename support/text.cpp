/*
 * Implements the shared UTF-8 text helpers on std::string_view, without locales. space_length_at
 * is the single test for a space character, and trim and is_blank build on it; trim only narrows
 * the view, so its result points into the caller's text. split and replace_all scan with find from
 * a moving start position, and the ASCII case helpers feed equals_ignoring_ascii_case.
 */
#include "support/text.h"

#include <algorithm>
#include <limits>

namespace quorvi {

namespace {
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";
}

std::size_t space_length_at(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    if (text[pos] == ' ') {
        return 1;
    }
    // substr clips at the end of the text, so a cut-off sequence near the end compares unequal
    // instead of reading past it.
    if (text.substr(pos, kFullWidthSpace.size()) == kFullWidthSpace) {
        return kFullWidthSpace.size();
    }
    return 0;
}

bool is_blank(std::string_view text) {
    return trim(text).empty();
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    // Each step skips one whole space character of 1 or 3 bytes; an ASCII space followed by a
    // full-width space moves begin from 0 to 1 to 4.
    while (std::size_t n = space_length_at(text, begin)) {
        begin += n;
    }
    text.remove_prefix(begin);
    for (;;) {
        // From the back, each turn removes one ASCII space or one full-width space, until neither
        // ends the text.
        if (!text.empty() && text.back() == ' ') {
            text.remove_suffix(1);
        } else if (text.ends_with(kFullWidthSpace)) {
            text.remove_suffix(kFullWidthSpace.size());
        } else {
            return text;
        }
    }
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    // The loop ends at the text's end, so with "," the text "a,b," gives a and b, while "a,,b"
    // gives a, an empty piece and b.
    while (start < text.size()) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            break;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

std::int32_t text_to_int(std::string_view text) {
    std::size_t i = 0;
    // These are the C locale's white-space characters: space, tab, LF, VT, FF and CR.
    auto is_white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && is_white(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // limit is 2147483648, the size of the most negative 32-bit value; clamping at each digit
    // keeps value from overflowing however many digits follow.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), limit);
    }
    // A negative result can reach -2147483648, while a positive one is cut to 2147483647;
    // "-99999999999" gives -2147483648 and "99999999999" gives 2147483647.
    value = negative ? -value : std::min<std::int64_t>(value, limit - 1);
    return static_cast<std::int32_t>(value);
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    // An empty from would be found at every position without advancing, so the text is returned
    // unchanged.
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    // Matches do not overlap, and inserted text is never searched again: replacing "aa" with "a"
    // in "aaaa" gives "aa".
    for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos;
         start = at + from.size()) {
        result.append(text.substr(start, at - start)).append(to);
    }
    result.append(text.substr(start));
    return result;
}

std::string expand_line_breaks(std::string_view text) {
    return replace_all(text, "\\n", "\n");
}

std::string ascii_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

std::string ascii_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Texts of different lengths are refused before either one is copied.
    return a.size() == b.size() && ascii_upper(a) == ascii_upper(b);
}

}  // namespace quorvi
