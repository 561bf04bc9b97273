#pragma once
// Every socket of a check takes one of the process's descriptors, and a POSIX system caps how
// many it may hold at once (ulimit -n). The soft cap is often 1,024 while the hard one allows far
// more; a sample past the cap is never sent.
#include <cstdint>
#include <optional>

namespace quorvi {

// Raises the descriptor cap to the hard limit; called at the program's start and before a check.
void raise_descriptor_limit();

// How many descriptors the process may hold now; nothing where sockets are not counted against
// such a cap (Windows) or when there is none.
std::optional<std::uint64_t> descriptor_limit();

}  // namespace quorvi
