/*
 * Checks the hex codec, single DES in ECB mode, the folding of a pass phrase into a DES key, and
 * the encipher and decipher pair built on them. decipher hex-decodes its text, decrypts it block
 * by block with the folded key, and then reads a four-byte length field at the front. Every
 * malformed case it meets gives an empty string rather than an error. The last test ties decipher
 * to values the fixture header supplies.
 */
#include "source/enciphered_value.h"

#include <gtest/gtest.h>

#include "enciphered_fixture.h"
#include "source/hex_codec.h"

namespace quorvi {
namespace {

// Each pair of digits makes one byte after any padding at the front, so an odd length never drops
// a digit; join_bytes is checked to add nothing for empty pieces.
TEST(HexDecode, DigitRule) {
    const std::pair<std::string, Bytes> cases[] = {
        {"0a1B", {0x0A, 0x1B}},  // lower case counts as upper case
        {"ABC", {0x0A, 0xBC}},   // odd length padded in front
        {"G1", {0xE1}},          // non-digit counts as -2: -2*16+1 = -31 -> 225
        {"1G", {0x0E}},          // 1*16-2 = 14
        {"", {}},
        {"GG", {0xDE}},  // -2*16-2 = -34 -> 222
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(hex_decode(text), bytes) << text;
    }
    EXPECT_EQ(hex_encode({0x00, 0xAB, 0xFF}), "00ABFF");
    EXPECT_EQ(join_bytes({{1, 2}, {}, {3}}), (Bytes{1, 2, 3}));
    EXPECT_TRUE(join_bytes({{}, {}}).empty());
}

// A known-answer vector checked in both directions; a 7-byte input is not a whole 8-byte block, so
// decryption gives an empty result rather than a partial one.
TEST(DesCipher, NistKnownAnswerInStandardKeyOrder) {
    const DesKey key = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const Bytes plain = hex_decode("0123456789ABCDEF");
    const Bytes cipher = hex_decode("85E813540F0AB405");
    EXPECT_EQ(des_ecb_decrypt(key, cipher), plain);
    EXPECT_EQ(des_ecb_encrypt(key, plain), cipher);
    // ECB: every block on its own.
    EXPECT_EQ(des_ecb_decrypt(key, join_bytes({cipher, cipher})), join_bytes({plain, plain}));
    EXPECT_FALSE(des_ecb_decrypt(key, Bytes(7)));
}

// Byte i of the phrase is XORed into key byte i mod 8 and each key byte is then bit-reversed, so
// for example 0x51 = 01010001 becomes 10001010 = 0x8A.
TEST(FoldPassPhrase, XorsByPositionAndReversesBitOrder) {
    // "Qv7Hx2k" = 51 76 37 48 78 32 6B, followed by a zero byte; each byte bit-reversed.
    EXPECT_EQ(fold_pass_phrase("Qv7Hx2k"),
              (DesKey{0x8A, 0x6E, 0xEC, 0x12, 0x1E, 0x4C, 0xD6, 0x00}));
    // The ninth byte folds onto the first: 0x01 ^ 0x03 = 0x02, reversed 0x40.
    EXPECT_EQ(fold_pass_phrase(std::string("\x01"
                                           "ABCDEFG"
                                           "\x03",
                                           9))[0],
              0x40);
}

// The plain texts cover one byte, exactly four bytes, more than two blocks and multi-byte UTF-8,
// so the round trip meets several padding lengths; a different pass phrase must not give the text
// back.
TEST(Decipher, RoundTripsAndRejectsMalformedValues) {
    const std::string pass = "Qv7Hx2k";
    for (std::string plain :
         {"http://a.example/d.ini", "x", "1234", "12345678901234567890", "中文地址"}) {
        std::string hex = encipher(plain, pass);
        EXPECT_EQ(hex.size() % 16, 0u);
        EXPECT_EQ(decipher(hex, pass), plain);
        EXPECT_NE(decipher(hex, "Other12"), plain);
    }
    EXPECT_EQ(encipher("1234", pass).size(), 16u) << "4 + 4 bytes need no padding";
    EXPECT_EQ(decipher("00112233445566", pass), "") << "7 bytes are not a block";
    EXPECT_EQ(decipher("", pass), "");
}

// Each case builds the decrypted block by hand and enciphers it with the same folded key, so
// decipher sees exactly the chosen length field L (four little-endian bytes, read as signed) and
// tail.
TEST(Decipher, LengthFieldChecks) {
    const std::string pass = "Qv7Hx2k";
    const DesKey key = fold_pass_phrase(pass);
    auto enciphered = [&](Bytes plain) { return hex_encode(*des_ecb_encrypt(key, plain)); };
    EXPECT_EQ(decipher(enciphered({0, 0, 0, 0, 'a', 'b', 'c', 0}), pass), "") << "L = 0";
    EXPECT_EQ(decipher(enciphered({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 0}), pass), "")
        << "L < 0";
    EXPECT_EQ(decipher(enciphered({5, 0, 0, 0, 'a', 'b', 'c', 'd'}), pass), "") << "L > length - 4";
    // L = 1 uses five of the sixteen bytes, which leaves eleven bytes of padding.
    Bytes padded = {1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(decipher(enciphered(padded), pass), "") << "more than 7 padding bytes";
    // L = 4 claims the bytes 'a', 0, 'b', 'c'; the text stops at the zero byte.
    EXPECT_EQ(decipher(enciphered({4, 0, 0, 0, 'a', 0, 'b', 'c'}), pass), "a") << "cut at zero";
    EXPECT_EQ(decipher(enciphered({4, 0, 0, 0, 'a', 'b', 'c', 'd'}), pass), "abcd");
}

// Enciphering the deciphered catalogue address again must reproduce the fixture exactly, so
// encipher has to give the same output for the same text and pass phrase.
TEST(Decipher, ReadsWhatTheBuildEnciphered) {
    EXPECT_EQ(decipher(fixture::kShortAddress, "Fixture1"), "http://a");
    EXPECT_EQ(decipher(fixture::kCatalogueAddress, "Fixture1"),
              "https://example.org/quorvi/catalogue.ini?v=1&x=2");
    EXPECT_EQ(fixture::kBlockSized.size(), 16u) << "4 + 4 bytes fill one block, no padding";
    EXPECT_EQ(decipher(fixture::kBlockSized, "Fixture1"), "1234");
    EXPECT_EQ(fixture::kCatalogueAddress,
              encipher(decipher(fixture::kCatalogueAddress, "Fixture1"), "Fixture1"));
    EXPECT_EQ(fixture::kEmpty, "");
    EXPECT_EQ(decipher(fixture::kShortAddress, "Fixture2"), "") << "another pass phrase";
}

}  // namespace
}  // namespace quorvi
