#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/socket.h>

#include <algorithm>

#include "support/name_lookup.h"

namespace quorvi {

namespace {

// The errors by which the resolver says the name has no address of the family. Every other
// error (EAI_AGAIN for a silent server or SERVFAIL, EAI_FAIL, EAI_SYSTEM) says nothing about
// the name.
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

bool is_address(const std::string& name) {
    unsigned char raw[sizeof(in6_addr)];
    return inet_pton(AF_INET, name.c_str(), raw) == 1 ||
           inet_pton(AF_INET6, name.c_str(), raw) == 1;
}

// getaddrinfo takes a reply it cannot read (a compression loop, garbage) for "no address", as
// it does NXDOMAIN and an empty answer: DNS asked directly, and the reply parsed record by
// record, tells them apart.
LookupState absence_in_dns(const std::string& name, AddressFamily family) {
    struct __res_state state {};
    if (res_ninit(&state) != 0) {
        return LookupState::Failed;
    }
    std::vector<unsigned char> reply(NS_MAXMSG);
    int length = res_nquery(&state, name.c_str(), ns_c_in,
                            family == AddressFamily::Ipv4 ? ns_t_a : ns_t_aaaa, reply.data(),
                            static_cast<int>(reply.size()));
    int error = state.res_h_errno;
    res_nclose(&state);
    if (length < 0) {
        return error == HOST_NOT_FOUND || error == NO_DATA ? LookupState::Answered
                                                           : LookupState::Failed;
    }
    ns_msg message;
    if (ns_initparse(reply.data(), length, &message) != 0) {
        return LookupState::Failed;
    }
    for (int index = 0; index < ns_msg_count(message, ns_s_an); ++index) {
        ns_rr record;
        if (ns_parserr(&message, ns_s_an, index, &record) != 0) {
            return LookupState::Failed;
        }
    }
    return LookupState::Answered;  // readable records, none of the family (a CNAME alone)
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
        if (is_address(name)) {
            return {LookupState::Answered, {}};  // an address of the other family
        }
        if (!has_no_address(error)) {
            return {LookupState::Failed, {}};
        }
        return {absence_in_dns(name, family), {}};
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
