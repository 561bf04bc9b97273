#include "source/body_text.h"

namespace quorvi {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when there is none.
// Also sets `valid_prefix` to the bytes that still form the start of some well-formed sequence,
// so a broken sequence is replaced as one unit (at least one byte), as decoders usually do.
std::size_t sequence_length(std::string_view text, std::size_t& valid_prefix) {
    auto lead = static_cast<unsigned char>(text[0]);
    valid_prefix = 1;
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead < 0x80) {
        return 1;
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
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) {
            return 0;
        }
        auto byte = static_cast<unsigned char>(text[i]);
        bool fits = i == 1 ? byte >= second_low && byte <= second_high : is_continuation(byte);
        if (!fits) {
            return 0;
        }
        valid_prefix = i + 1;
    }
    return length;
}

}  // namespace

std::string text_from_body(std::string_view body) {
    body = body.substr(0, body.find('\0'));
    std::string text;
    text.reserve(body.size());
    if (body.starts_with(kByteOrderMark)) {
        text += '?';
        body.remove_prefix(kByteOrderMark.size());
    }
    std::size_t pos = 0;
    while (pos < body.size()) {
        // A run of ASCII, most of a catalogue, is copied whole; other bytes are checked one
        // sequence at a time.
        std::size_t ascii_end = pos;
        while (ascii_end < body.size() && static_cast<unsigned char>(body[ascii_end]) < 0x80) {
            ++ascii_end;
        }
        text.append(body.substr(pos, ascii_end - pos));
        pos = ascii_end;
        if (pos == body.size()) {
            break;
        }
        std::size_t valid_prefix = 0;
        std::size_t length = sequence_length(body.substr(pos), valid_prefix);
        if (length == 0) {
            text += '?';
            pos += valid_prefix;
        } else {
            text.append(body, pos, length);
            pos += length;
        }
    }
    return text;
}

}  // namespace quorvi
