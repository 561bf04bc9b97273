#pragma once
// Hex text to bytes, with the exact digit rule that stored values rely on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

using Bytes = std::vector<std::uint8_t>;

// Two digits per byte, most significant first; an odd length is padded with "0" in front. Lower
// case counts as upper case, and any other character counts as the digit value -2; each pair's
// value keeps its low 8 bits.
Bytes hex_decode(std::string_view text);

// Upper-case hex text, two digits per byte.
std::string hex_encode(const Bytes& bytes);

// Concatenation in order; empty members add nothing.
Bytes join_bytes(const std::vector<Bytes>& parts);

}  // namespace quorvi
