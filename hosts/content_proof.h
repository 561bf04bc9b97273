#pragma once
// The length and CRC-32 of a file's content, recorded when a backup or a journal is written, so
// that a later reader can tell a whole copy from one cut short.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

struct ContentProof {
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;

    bool operator==(const ContentProof&) const = default;
};

// Builds the proof of content that arrives in pieces.
class ContentProofBuilder {
  public:
    void add(std::string_view bytes);
    ContentProof proof() const { return proof_; }

  private:
    ContentProof proof_;
};

ContentProof proof_of(std::string_view bytes);

// "SIZE-CRC": the size in decimal, the CRC-32 in eight lower-case hex digits.
std::string proof_text(const ContentProof& proof);

// The proof written by proof_text; nothing for any other text.
std::optional<ContentProof> parse_proof_text(std::string_view text);

}  // namespace quorvi
