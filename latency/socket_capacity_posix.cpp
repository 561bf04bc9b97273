#include <sys/resource.h>

#include <algorithm>

#include "latency/socket_capacity.h"

namespace quorvi {

namespace {

// Descriptors the process keeps for everything else: standard streams, files, the resolver.
constexpr rlim_t kHeadroom = 64;

}  // namespace

void reserve_socket_capacity(std::size_t count) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    rlim_t wanted = static_cast<rlim_t>(count) + kHeadroom;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace quorvi
