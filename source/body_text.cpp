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
    // A broken sequence becomes one "?" for as many bytes as still began like a character.
    for (std::size_t pos = 0; pos < body.size();) {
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
