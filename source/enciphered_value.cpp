/*
 * Builds a DES key from a pass phrase and converts values between plain text and hex text of DES
 * blocks laid out as a 4-byte little-endian length, the payload and zero padding. decipher checks
 * that length against the block size before taking the payload; the pass phrase comes from the
 * environment or the build.
 */
#include "source/enciphered_value.h"

#include <algorithm>
#include <cstdlib>

namespace quorvi {

namespace {

std::uint8_t reverse_bits(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Bit 0 of the input is shifted in first and ends as bit 7, so 0x01 becomes 0x80.
        reversed = static_cast<std::uint8_t>(reversed << 1 | ((byte >> bit) & 1));
    }
    return reversed;
}

}  // namespace

DesKey fold_pass_phrase(std::string_view pass_phrase) {
    DesKey key{};
    for (std::size_t i = 0; i < pass_phrase.size(); ++i) {
        key[i % 8] ^= static_cast<std::uint8_t>(pass_phrase[i]);
    }
    for (std::uint8_t& byte : key) {
        byte = reverse_bits(byte);
    }
    return key;
}

std::string decipher(std::string_view hex_text, std::string_view pass_phrase) {
    Bytes enciphered = hex_decode(hex_text);
    if (enciphered.empty() || enciphered.size() % 8 != 0) {
        return {};
    }
    std::optional<Bytes> plain = des_ecb_decrypt(fold_pass_phrase(pass_phrase), enciphered);
    if (!plain) {
        return {};
    }
    // Read as a signed 32-bit value, so a length whose top byte is 0x80 or more is negative and is
    // rejected below.
    const auto length = static_cast<std::int64_t>(static_cast<std::int32_t>(
        static_cast<std::uint32_t>((*plain)[0]) | static_cast<std::uint32_t>((*plain)[1]) << 8 |
        static_cast<std::uint32_t>((*plain)[2]) << 16 |
        static_cast<std::uint32_t>((*plain)[3]) << 24));
    const auto size = static_cast<std::int64_t>(plain->size());
    // Accepts only 4 to 11 bytes beyond the payload: 16 deciphered bytes with length 5 pass, while
    // length 3 fails because 16 >= 15.
    if (length <= 0 || length > size - 4 || size >= length + 12) {
        return {};
    }
    std::string payload(plain->begin() + 4, plain->begin() + 4 + length);
    return payload.substr(0, payload.find('\0'));
}

std::string encipher(std::string_view plain, std::string_view pass_phrase) {
    const auto length = static_cast<std::uint32_t>(plain.size());
    // Rounds 4 plus the length up to whole blocks: 5 bytes give 16, and the empty text gives 8
    // with length 0, which decipher rejects.
    Bytes block((4 + plain.size() + 7) / 8 * 8, 0);
    for (int i = 0; i < 4; ++i) {
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    std::copy(plain.begin(), plain.end(), block.begin() + 4);
    std::optional<Bytes> enciphered = des_ecb_encrypt(fold_pass_phrase(pass_phrase), block);
    return enciphered ? hex_encode(*enciphered) : std::string();
}

std::string configured_pass_phrase() {
    if (const char* value = std::getenv("QUORVI_PASSPHRASE"); value && *value) {
        return value;
    }
    return QUORVI_BUILT_IN_PASSPHRASE;
}

}  // namespace quorvi
