#include "hosts/character_set.h"

namespace quorvi {

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

std::size_t utf8_length_at(std::string_view text, std::size_t pos) {
    auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                                                        : 1;
    if (pos + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(static_cast<unsigned char>(text[pos + i]))) {
            return 1;
        }
    }
    return length;
}

}  // namespace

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
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        lead_bytes[byte] = true;
    }
    return double_byte(lead_bytes);
}

std::size_t CharacterSet::length_at(std::string_view text, std::size_t pos) const {
    auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        return 1;
    }
    switch (kind_) {
        case Kind::SingleByte:
            return 1;
        case Kind::Utf8:
            return utf8_length_at(text, pos);
        case Kind::DoubleByte:
            return lead_bytes_[byte] && pos + 1 < text.size() ? 2 : 1;
    }
    return 1;
}

}  // namespace quorvi
