/*
 * Resolves a host name with GetAddrInfoW limited to AF_INET and gives the first IPv4 entry as
 * dotted text, or the empty text when the name is empty or nothing resolves.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "iplocation/host_resolver.h"
#include "support/wide_text.h"

namespace quorvi {

std::string resolve_first_ipv4(const std::string& host) {
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    ADDRINFOW* found = nullptr;
    // The UTF-8 name is converted to UTF-16 for the wide call.
    if (host.empty() || GetAddrInfoW(wide_from_utf8(host).c_str(), nullptr, &hints, &found) != 0) {
        return {};
    }
    std::string dotted;
    for (ADDRINFOW* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            auto* address = reinterpret_cast<sockaddr_in*>(entry->ai_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
                dotted = text;
            }
            // Only the first IPv4 entry counts, even when inet_ntop failed on it.
            break;
        }
    }
    FreeAddrInfoW(found);
    return dotted;
}

}  // namespace quorvi
