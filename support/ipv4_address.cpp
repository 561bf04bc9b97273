#include "support/ipv4_address.h"

namespace quorvi {

std::optional<std::uint32_t> resolve_ipv4(const std::string& text) {
    if (std::optional<std::uint32_t> address = parse_ipv4(text)) {
        return address;
    }
    return text.empty() ? std::nullopt : lookup_first_ipv4(text);
}

std::string format_ipv4(std::uint32_t address) {
    // Network byte order: the first byte in memory is the first piece.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

}  // namespace quorvi
