#include <winsock2.h>

#include <ws2tcpip.h>

#include <algorithm>

#include "support/name_lookup.h"
#include "support/wide_text.h"

namespace quorvi {

namespace {

// The errors by which the resolver says the name has no address of the family. Every other
// error (WSATRY_AGAIN, WSANO_RECOVERY, WSAETIMEDOUT) says nothing about the name.
bool has_no_address(INT error) {
    return error == WSAHOST_NOT_FOUND || error == WSANO_DATA;
}

}  // namespace

FamilyAnswer lookup_addresses(const std::string& name, AddressFamily family) {
    // Through the DNS Client, which reads the hosts file and keeps the cache that was flushed.
    ADDRINFOEXW hints{};
    hints.ai_family = family == AddressFamily::Ipv4 ? AF_INET : AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOEXW* found = nullptr;
    if (INT error = GetAddrInfoExW(wide_from_utf8(name).c_str(), nullptr, NS_ALL, nullptr, &hints,
                                   &found, nullptr, nullptr, nullptr, nullptr);
        error != 0) {
        return {has_no_address(error) ? LookupState::Answered : LookupState::Failed, {}};
    }
    FamilyAnswer answer{LookupState::Answered, {}};
    std::vector<std::string>& addresses = answer.addresses;
    // mingw-w64 declares ai_next as a pointer to an incomplete type of another spelling.
    for (const ADDRINFOEXW* item = found; item;
         item = reinterpret_cast<const ADDRINFOEXW*>(item->ai_next)) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw =
            item->ai_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(item->ai_addr)->sin_addr)
                : static_cast<const void*>(
                      &reinterpret_cast<sockaddr_in6*>(item->ai_addr)->sin6_addr);
        if (item->ai_family == hints.ai_family &&
            inet_ntop(item->ai_family, raw, text, sizeof text) &&
            std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
            addresses.emplace_back(text);
        }
    }
    FreeAddrInfoExW(found);
    return answer;
}

}  // namespace quorvi
