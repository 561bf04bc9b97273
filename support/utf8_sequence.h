#pragma once
// Stepping through UTF-8 one sequence at a time, with the strict rules of well-formed UTF-8: no
// overlong forms, no encoded surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <string_view>

namespace quorvi {

struct Utf8Sequence {
    // Well-formed: the sequence's byte length. Otherwise the bytes that still began like a
    // well-formed sequence before it broke off (at least 1), which decoders replace as one unit.
    std::size_t length = 0;
    bool well_formed = false;
};

// The sequence that starts at `pos`, which must lie inside the text.
Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t pos);

// The code point that a well-formed sequence (the bytes of one Utf8Sequence) stands for.
char32_t utf8_code_point(std::string_view sequence);

}  // namespace quorvi
