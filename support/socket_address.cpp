// The socket address types are the same on both systems; only their headers differ.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

#include "support/socket_address.h"

namespace quorvi {

int socket_address(const IpAddress& address, std::uint16_t port, sockaddr_storage& storage) {
    // Zeroing clears every field not set below, such as the IPv6 flow and scope fields and the
    // IPv4 padding.
    storage = {};
    if (address.family == IpAddress::Family::Ipv6) {
        auto& target = reinterpret_cast<sockaddr_in6&>(storage);
        target.sin6_family = AF_INET6;
        // Ports go in network byte order; port 80 becomes the bytes 0x00 0x50.
        target.sin6_port = htons(port);
        std::memcpy(target.sin6_addr.s6_addr, address.ipv6.data(), address.ipv6.size());
        return sizeof target;
    }
    auto& target = reinterpret_cast<sockaddr_in&>(storage);
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // ipv4 is copied without any byte-order conversion, unlike the port.
    target.sin_addr.s_addr = address.ipv4;
    return sizeof target;
}

}  // namespace quorvi
