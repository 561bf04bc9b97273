/*
 * Resolves a name to the first address getaddrinfo lists. It is restricted to AF_INET, so ai_addr
 * is a sockaddr_in, and s_addr stays in network byte order.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "support/ipv4_address.h"

namespace quorvi {

std::optional<std::uint32_t> lookup_first_ipv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return std::nullopt;
    }
    std::uint32_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
}

}  // namespace quorvi
