/*
 * Resolves a host name with getaddrinfo limited to AF_INET and gives the first IPv4 entry as
 * dotted text; an empty name, a failed lookup or a failed inet_ntop gives the empty text.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include "iplocation/host_resolver.h"

namespace quorvi {

std::string resolve_first_ipv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        return {};
    }
    std::string dotted;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
                dotted = text;
            }
            // Only the first IPv4 entry counts, even when formatting it failed.
            break;
        }
    }
    freeaddrinfo(found);
    return dotted;
}

}  // namespace quorvi
