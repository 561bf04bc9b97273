/*
 * Computes, prints and parses the size and CRC-32 of content. ContentProofBuilder keeps a running
 * zlib CRC and byte count over pieces added in order. proof_of feeds one whole text through it,
 * and proof_text and parse_proof_text convert a proof to and from its "SIZE-CRC" text.
 */
#include "hosts/content_proof.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace quorvi {

void ContentProofBuilder::add(std::string_view bytes) {
    proof_.size += bytes.size();
    // zlib takes the length as a 32-bit count.
    constexpr std::size_t kMaxPiece = std::numeric_limits<uInt>::max();
    while (!bytes.empty()) {
        // A longer input is fed in slices; since CRC-32 continues from the previous value, slicing
        // gives the same result as one call.
        std::size_t piece = std::min(bytes.size(), kMaxPiece);
        proof_.crc32 = static_cast<std::uint32_t>(crc32(
            proof_.crc32, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece)));
        bytes.remove_prefix(piece);
    }
}

ContentProof proof_of(std::string_view bytes) {
    ContentProofBuilder builder;
    builder.add(bytes);
    return builder.proof();
}

std::string proof_text(const ContentProof& proof) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%llu-%08x", static_cast<unsigned long long>(proof.size),
                  static_cast<unsigned>(proof.crc32));
    return buffer;
}

std::optional<ContentProof> parse_proof_text(std::string_view text) {
    std::size_t dash = text.find('-');
    // Needs a dash that is not first and exactly eight characters after it: "12-0000abcd" passes,
    // "12-abcd" and "-0000abcd" fail.
    if (dash == std::string_view::npos || dash == 0 || text.size() - dash - 1 != 8) {
        return std::nullopt;
    }
    std::string_view size_text = text.substr(0, dash);
    std::string_view crc_text = text.substr(dash + 1);
    ContentProof proof;
    auto [size_end, size_error] =
        std::from_chars(size_text.data(), size_text.data() + size_text.size(), proof.size);
    auto [crc_end, crc_error] =
        std::from_chars(crc_text.data(), crc_text.data() + crc_text.size(), proof.crc32, 16);
    // from_chars in base 16 also accepts upper-case letters, so this check limits the CRC to the
    // lower-case form proof_text writes.
    bool digits_only = std::all_of(crc_text.begin(), crc_text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    // Both numbers must fill their whole field, so "12x" stops at the x and is rejected; a size
    // too large for 64 bits gives an error and is rejected too.
    if (size_error != std::errc() || size_end != size_text.data() + size_text.size() ||
        crc_error != std::errc() || crc_end != crc_text.data() + crc_text.size() || !digits_only) {
        return std::nullopt;
    }
    return proof;
}

}  // namespace quorvi
