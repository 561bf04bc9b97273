#pragma once
// A check run holds one socket per row at the same time.
#include <cstddef>

namespace quorvi {

// Raises the process's descriptor limit (up to its hard limit) so that `count` more sockets can
// be open at once; a row past a low default limit would otherwise fail as if unreachable.
void reserve_socket_capacity(std::size_t count);

}  // namespace quorvi
