#pragma once
// Enciphered values: hex text of DES blocks holding a little-endian length, the payload and zero
// padding, under a key folded from a pass phrase.
#include <string>
#include <string_view>

#include "source/des_cipher.h"

namespace quorvi {

// Each pass phrase byte is XORed into key byte i mod 8, and every key byte is then read with its
// bit order reversed, which turns it into a key in standard DES bit order.
DesKey fold_pass_phrase(std::string_view pass_phrase);

// The payload up to its first zero byte; the empty text when the value does not decipher.
std::string decipher(std::string_view hex_text, std::string_view pass_phrase);

// The inverse, for tools and tests: upper-case hex text.
std::string encipher(std::string_view plain, std::string_view pass_phrase);

// QUORVI_PASSPHRASE from the environment, else the pass phrase the program was built with.
std::string configured_pass_phrase();

}  // namespace quorvi
