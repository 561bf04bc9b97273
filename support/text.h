#pragma once
// Text helpers shared by every subsystem. Texts are UTF-8; every search is for whole UTF-8
// sequences, which can never start inside another character, so no match falls inside one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

// Space characters are the ASCII space and the full-width space U+3000; tab, CR and LF are not.
// Returns the byte length of the space character at `pos`, or 0 when there is none.
std::size_t space_length_at(std::string_view text, std::size_t pos);

// True when nothing but space characters remains of the text.
bool is_blank(std::string_view text);

// Removes space characters at both ends.
std::string_view trim(std::string_view text);

// The pieces between separators, in order. An empty text gives no pieces, a separator at the
// very end adds no empty last piece, and two separators in a row give an empty piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Leading white space and a sign are allowed, reading stops at the first non-digit and a text
// without digits gives 0. Values beyond the 32-bit range are clamped to it.
std::int32_t text_to_int(std::string_view text);

std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Display texts of the catalogue write a line break as the two characters backslash and n; they
// become LF here, and CR LF only where a Windows edit control needs it.
std::string expand_line_breaks(std::string_view text);

// ASCII-only case folding, as used for comparisons the system makes without regard to case.
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace quorvi
