#include <winsock2.h>

#include <windns.h>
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

bool is_address(const std::string& name) {
    unsigned char raw[sizeof(in6_addr)];
    return inet_pton(AF_INET, name.c_str(), raw) == 1 ||
           inet_pton(AF_INET6, name.c_str(), raw) == 1;
}

// DNS asked directly, loaded from System32 alone like every library of this elevated program.
struct DnsQueries {
    decltype(&DnsQuery_W) query = nullptr;
    decltype(&DnsFree) free = nullptr;
};

const DnsQueries& dns_queries() {
    static const DnsQueries loaded = [] {
        DnsQueries functions;
        if (HMODULE dnsapi = LoadLibraryExW(L"dnsapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            functions.query = reinterpret_cast<decltype(&DnsQuery_W)>(
                reinterpret_cast<void*>(GetProcAddress(dnsapi, "DnsQuery_W")));
            functions.free = reinterpret_cast<decltype(&DnsFree)>(
                reinterpret_cast<void*>(GetProcAddress(dnsapi, "DnsFree")));
        }
        return functions;
    }();
    return loaded;
}

// A reply the resolver cannot read (a compression loop, garbage) may come back as "no address",
// as NXDOMAIN and an empty answer do: DNS asked directly tells them apart.
LookupState absence_in_dns(const std::string& name, AddressFamily family) {
    const DnsQueries& dns = dns_queries();
    if (!dns.query || !dns.free) {
        return LookupState::Answered;  // nothing to ask: the resolver's word stands
    }
    PDNS_RECORD records = nullptr;
    DNS_STATUS status = dns.query(wide_from_utf8(name).c_str(),
                                  family == AddressFamily::Ipv4 ? DNS_TYPE_A : DNS_TYPE_AAAA,
                                  DNS_QUERY_STANDARD, nullptr, &records, nullptr);
    if (records) {
        dns.free(records, DnsFreeRecordList);
    }
    return status == ERROR_SUCCESS || status == DNS_ERROR_RCODE_NAME_ERROR ||
                   status == DNS_INFO_NO_RECORDS
               ? LookupState::Answered
               : LookupState::Failed;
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
