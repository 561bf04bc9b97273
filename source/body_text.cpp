#include "source/body_text.h"

#include "support/utf8_sequence.h"

namespace quorvi {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
        // A broken sequence becomes one "?" for as many bytes as still began like a character.
        Utf8Sequence sequence = utf8_sequence_at(body, pos);
        if (sequence.well_formed) {
            text.append(body, pos, sequence.length);
        } else {
            text += '?';
        }
        pos += sequence.length;
    }
    return text;
}

}  // namespace quorvi
