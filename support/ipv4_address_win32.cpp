#include <winsock2.h>

#include <ws2tcpip.h>

#include "support/ipv4_address.h"
#include "support/wide_text.h"

namespace quorvi {

std::optional<std::uint32_t> lookup_first_ipv4(const std::string& host) {
    // The wide resolver, so that a name outside the ANSI code page survives.
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    ADDRINFOW* found = nullptr;
    if (GetAddrInfoW(wide_from_utf8(host).c_str(), nullptr, &hints, &found) != 0 || !found) {
        return std::nullopt;
    }
    std::uint32_t address =
        reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.S_un.S_addr;
    FreeAddrInfoW(found);
    return address;
}

}  // namespace quorvi
