#include <sys/resource.h>

#include "latency/socket_capacity.h"

namespace quorvi {

namespace {

// The kernel's own ceiling (fs.nr_open) by default: an unlimited hard limit cannot be the soft one.
constexpr rlim_t kUnlimitedCeiling = rlim_t{1} << 20;

}  // namespace

void raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) {
        return;
    }
    rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kUnlimitedCeiling : limit.rlim_max;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::optional<std::uint64_t> descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace quorvi
