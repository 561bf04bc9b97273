#include "latency/socket_capacity.h"

namespace quorvi {

// Windows sockets are handles, not descriptors of a per-process table with a limit.
void reserve_socket_capacity(std::size_t /*count*/) {}

}  // namespace quorvi
