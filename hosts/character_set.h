#pragma once
// How the bytes of a hosts file group into characters. The file is kept in the system's own
// encoding and never re-encoded, so every search steps whole characters and cannot match inside
// a multi-byte one.
#include <array>
#include <cstddef>
#include <string_view>

namespace quorvi {

class CharacterSet {
  public:
    // Every byte is one character.
    static CharacterSet single_byte();
    // UTF-8: a well-formed sequence is one character; a stray byte counts on its own.
    static CharacterSet utf8();
    // A double-byte code page: each byte marked as a lead byte takes the next byte with it.
    static CharacterSet double_byte(const std::array<bool, 256>& lead_bytes);
    // The common double-byte form: every byte of 0x80 or more is a lead byte.
    static CharacterSet double_byte_high_bit();

    // The byte length of the character that starts at `pos` (at least 1, never past the end).
    // Inline for ASCII, a byte of its own in every supported set: the hosts rewrite asks for
    // every byte of a file that may hold hundreds of thousands of lines.
    std::size_t length_at(std::string_view text, std::size_t pos) const {
        return static_cast<unsigned char>(text[pos]) < 0x80 ? 1 : non_ascii_length_at(text, pos);
    }

  private:
    std::size_t non_ascii_length_at(std::string_view text, std::size_t pos) const;

    enum class Kind { SingleByte, Utf8, DoubleByte };
    Kind kind_ = Kind::SingleByte;
    std::array<bool, 256> lead_bytes_{};
};

}  // namespace quorvi
