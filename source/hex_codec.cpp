/*
 * Converts between bytes and hex text using one upper-case digit table, and concatenates byte
 * vectors.
 */
#include "source/hex_codec.h"

namespace quorvi {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";

int digit_value(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    std::size_t at = kDigits.find(c);
    return at == std::string_view::npos ? -2 : static_cast<int>(at);
}

}  // namespace

Bytes hex_decode(std::string_view text) {
    // The digit put in front keeps the pairs aligned to the end: "ABC" reads as 0A BC.
    std::string padded = text.size() % 2 == 1 ? "0" + std::string(text) : std::string(text);
    Bytes bytes;
    bytes.reserve(padded.size() / 2);
    for (std::size_t i = 0; i + 1 < padded.size(); i += 2) {
        // An invalid digit adds -2 to the sum before masking: "G1" gives -2*16+1 = -31, which is
        // kept as 225.
        int value = digit_value(padded[i]) * 16 + digit_value(padded[i + 1]);
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    return bytes;
}

std::string hex_encode(const Bytes& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

Bytes join_bytes(const std::vector<Bytes>& parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

}  // namespace quorvi
