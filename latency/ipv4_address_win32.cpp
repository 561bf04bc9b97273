/*
 * Turns an address string into an IPv4 address in network byte order with Winsock: a dotted quad
 * is parsed directly, and any other non-empty text goes to the system resolver.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "latency/ipv4_address.h"

namespace quorvi {

std::optional<std::uint32_t> parse_ipv4(const std::string& text) {
    IN_ADDR address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return std::nullopt;
    }
    return address.s_addr;
}

std::optional<std::uint32_t> resolve_ipv4(const std::string& text) {
    if (std::optional<std::uint32_t> address = parse_ipv4(text)) {
        return address;
    }
    if (text.empty()) {
        return std::nullopt;
    }
    ADDRINFOA hints{};
    // Asking for AF_INET only makes the first result a sockaddr_in, which the cast below relies
    // on.
    hints.ai_family = AF_INET;
    ADDRINFOA* found = nullptr;
    if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return std::nullopt;
    }
    std::uint32_t address =
        reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.S_un.S_addr;
    freeaddrinfo(found);
    return address;
}

}  // namespace quorvi
