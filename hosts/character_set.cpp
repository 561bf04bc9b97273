/*
 * Builds the four kinds of CharacterSet and measures characters whose first byte is not ASCII. The
 * inline length_at in the header answers for ASCII bytes itself and calls non_ascii_length_at for
 * the rest.
 */
#include "hosts/character_set.h"

#include "support/utf8_sequence.h"

namespace quorvi {

CharacterSet CharacterSet::single_byte() {
    return CharacterSet{};
}

CharacterSet CharacterSet::utf8() {
    CharacterSet set;
    set.kind_ = Kind::Utf8;
    return set;
}

CharacterSet CharacterSet::double_byte(const std::array<bool, 256>& lead_bytes) {
    CharacterSet set;
    set.kind_ = Kind::DoubleByte;
    set.lead_bytes_ = lead_bytes;
    return set;
}

CharacterSet CharacterSet::double_byte_high_bit() {
    std::array<bool, 256> lead_bytes{};
    // Bytes 0x80 to 0xFF become lead bytes; bytes below stay unmarked, since ASCII never reaches
    // the table.
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        lead_bytes[byte] = true;
    }
    return double_byte(lead_bytes);
}

std::size_t CharacterSet::non_ascii_length_at(std::string_view text, std::size_t pos) const {
    auto byte = static_cast<unsigned char>(text[pos]);
    switch (kind_) {
        case Kind::SingleByte:
            return 1;
        case Kind::Utf8: {
            Utf8Sequence sequence = utf8_sequence_at(text, pos);
            // A malformed sequence counts as one byte, so a caller stepping through the text still
            // moves forward.
            return sequence.well_formed ? sequence.length : 1;
        }
        case Kind::DoubleByte:
            // A lead byte in the last position takes no second byte, so the length never passes
            // the end of the text.
            return lead_bytes_[byte] && pos + 1 < text.size() ? 2 : 1;
    }
    return 1;
}

}  // namespace quorvi
