/*
 * Validates and decodes single UTF-8 sequences. utf8_sequence_at checks the lead byte, then each
 * continuation byte against its allowed range. utf8_code_point decodes only sequences already
 * found well-formed and does no checks of its own.
 */
#include "support/utf8_sequence.h"

namespace quorvi {

Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    // Only the second byte gets a narrower range, set per lead byte below; every later
    // continuation byte takes 0x80 to 0xBF.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead < 0x80) {
        return {1, true};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        second_low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        second_high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        second_low = lead == 0xF0 ? 0x90 : 0x80;
        second_high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            // The i bytes read so far still began a valid sequence, so they form one ill-formed
            // unit; E3 80 followed by the end of the text gives length 2.
            return {i, false};
        }
        auto byte = static_cast<unsigned char>(text[pos + i]);
        unsigned char low = i == 1 ? second_low : 0x80;
        unsigned char high = i == 1 ? second_high : 0xBF;
        if (byte < low || byte > high) {
            return {i, false};
        }
    }
    return {length, true};
}

char32_t utf8_code_point(std::string_view sequence) {
    constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // kLeadBits is indexed by sequence length, keeping 7, 5, 4 or 3 bits of the lead byte, and
    // each later byte adds 6: C3 A9 gives 0x03 << 6 | 0x29, which is 0xE9.
    char32_t value = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        value = value << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    }
    return value;
}

}  // namespace quorvi
