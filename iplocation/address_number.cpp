#include "iplocation/address_number.h"

#include <algorithm>
#include <string>
#include <vector>

#include "support/text.h"

namespace quorvi {

namespace {

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits after optional leading white space and a sign, as text_to_int reads them, and nothing
// after them.
bool is_decimal_piece(std::string_view piece) {
    std::string_view digits = piece;
    while (!digits.empty() &&
           (digits.front() == ' ' || (digits.front() >= '\t' && digits.front() <= '\r'))) {
        digits.remove_prefix(1);
    }
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), is_ascii_digit);
}

// Letters, digits, "-", "_" and "." in ASCII, or characters beyond it, which the system's
// resolver converts to their ASCII form where it does. Brackets, colons and blanks are in no
// host name, so such a text is never sent to the resolver.
bool could_be_host_name(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || is_ascii_digit(c) || (c >= 'a' && c <= 'z') ||
               (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
    });
}

std::uint32_t number_of_pieces(const std::vector<std::string>& pieces) {
    std::uint32_t number = 0;
    for (const std::string& piece : pieces) {
        number = (number << 8) | (static_cast<std::uint32_t>(text_to_int(piece)) & 0xFFu);
    }
    return number;
}

}  // namespace

std::optional<std::uint32_t> address_to_number(std::string_view address,
                                               const HostResolver& resolver) {
    std::vector<std::string> pieces = split(address, ".");
    if (pieces.size() == 4 && std::all_of(pieces.begin(), pieces.end(), is_decimal_piece)) {
        return number_of_pieces(pieces);
    }
    if (!could_be_host_name(address)) {
        return std::nullopt;
    }
    pieces = split(resolver(std::string(address)), ".");
    if (pieces.size() != 4 || !std::all_of(pieces.begin(), pieces.end(), is_decimal_piece)) {
        return std::nullopt;
    }
    return number_of_pieces(pieces);
}

}  // namespace quorvi
