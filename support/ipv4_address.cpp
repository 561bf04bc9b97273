/*
 * Parses and prints dotted quads as four bytes laid into a uint32_t in memory order, so the value
 * is in network byte order on any host. resolve_ipv4 asks the system resolver only when the text
 * is not a dotted quad.
 */
#include "support/ipv4_address.h"

#include <array>
#include <cstring>

namespace quorvi {

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
    std::array<unsigned char, 4> bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        if (index > 0) {
            if (!text.starts_with('.')) {
                return std::nullopt;
            }
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        unsigned value = 0;
        // At most four digits are read, so value cannot overflow. A fifth digit stays in text and
        // then fails the next "." test or the final empty check.
        while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[digits] - '0');
            ++digits;
        }
        // For example, "256" fails on value and "01" fails on its leading zero, while "0" alone
        // passes.
        if (digits == 0 || value > 255 || (digits > 1 && text[0] == '0')) {
            return std::nullopt;
        }
        bytes[index] = static_cast<unsigned char>(value);
        text.remove_prefix(digits);
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    // Network byte order: the first part is the first byte in memory.
    std::uint32_t address = 0;
    std::memcpy(&address, bytes.data(), sizeof address);
    return address;
}

std::optional<std::uint32_t> resolve_ipv4(const std::string& text) {
    if (std::optional<std::uint32_t> address = parse_ipv4(text)) {
        return address;
    }
    // An empty name is never handed to the resolver.
    return text.empty() ? std::nullopt : lookup_first_ipv4(text);
}

std::string format_ipv4(std::uint32_t address) {
    // Network byte order: the first byte in memory is the first piece.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

}  // namespace quorvi
