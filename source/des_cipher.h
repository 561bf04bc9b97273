#pragma once
// Single DES (FIPS 46-3) in ECB mode, each 8-byte block on its own, with the key in standard
// bit order. The platform's own cryptography does the work.
#include <array>
#include <cstdint>
#include <optional>

#include "source/hex_codec.h"

namespace quorvi {

using DesKey = std::array<std::uint8_t, 8>;

// Nothing when the length is not a multiple of 8 or the cipher cannot be set up.
std::optional<Bytes> des_ecb_decrypt(const DesKey& key, const Bytes& data);
std::optional<Bytes> des_ecb_encrypt(const DesKey& key, const Bytes& data);

}  // namespace quorvi
