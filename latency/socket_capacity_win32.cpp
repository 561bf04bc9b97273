#include "latency/socket_capacity.h"

namespace quorvi {

// Windows sockets are handles, not descriptors of a per-process table with a cap.
void raise_descriptor_limit() {}

std::optional<std::uint64_t> descriptor_limit() {
    return std::nullopt;
}

}  // namespace quorvi
