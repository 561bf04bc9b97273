#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "support/name_lookup.h"

namespace quorvi {

namespace {

// The errors by which the resolver says the name has no address of the family. Every other
// error (EAI_AGAIN for a silent server, EAI_FAIL for SERVFAIL or a reply it rejects, EAI_SYSTEM)
// says nothing about the name.
bool has_no_address(int error) {
    switch (error) {
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
#endif
            return true;
        default:
            return false;
    }
}

}  // namespace

FamilyAnswer lookup_addresses(const std::string& name, AddressFamily family) {
    addrinfo hints{};
    // No AI_V4MAPPED: an IPv6 answer must be one the resolver really has. No AI_ADDRCONFIG:
    // what DNS answers matters even where this machine has no IPv6 route.
    hints.ai_family = family == AddressFamily::Ipv4 ? AF_INET : AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int error = getaddrinfo(name.c_str(), nullptr, &hints, &found); error != 0) {
        return {has_no_address(error) ? LookupState::Answered : LookupState::Failed, {}};
    }
    FamilyAnswer answer{LookupState::Answered, {}};
    std::vector<std::string>& addresses = answer.addresses;
    for (const addrinfo* item = found; item; item = item->ai_next) {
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
    freeaddrinfo(found);
    return answer;
}

}  // namespace quorvi
