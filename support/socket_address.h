#pragma once
// An address and a port as the system's sockets take them, for the platform files that connect.
#include <cstdint>

#include "support/ip_address.h"

struct sockaddr_storage;

namespace quorvi {

// Writes `address` and `port` into `storage` (zeroed first); the size of the family's address.
int socket_address(const IpAddress& address, std::uint16_t port, sockaddr_storage& storage);

}  // namespace quorvi
