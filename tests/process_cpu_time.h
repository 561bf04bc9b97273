#pragma once
// The CPU time this process has used, for guards against work that grows out of bounds: unlike
// wall time, it does not grow while a busy machine leaves the test waiting for a core.
#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace quorvi::test {

inline double process_cpu_seconds() {
#ifdef _WIN32
    FILETIME creation, exit, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
#else
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}

}  // namespace quorvi::test
