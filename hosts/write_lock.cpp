#include "hosts/write_lock.h"

#include <algorithm>
#include <thread>

namespace quorvi {

WriteLock WriteLock::acquire(const std::filesystem::path& directory,
                             std::chrono::milliseconds wait) {
    LockFileOwner file = open_lock_file(directory / kWriteLockFileName);
    if (!file) {
        return WriteLock(nullptr, Status::Failed);
    }
    // Asked again and again rather than waited on: neither flock nor LockFileEx waits for a
    // bounded time by itself.
    auto deadline = std::chrono::steady_clock::now() + wait;
    std::chrono::milliseconds pause(2);
    for (;;) {
        switch (try_take(*file)) {
            case Attempt::Taken:
                return WriteLock(std::move(file), Status::Held);
            case Attempt::Failed:
                return WriteLock(nullptr, Status::Failed);
            case Attempt::HeldElsewhere:
                break;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return WriteLock(nullptr, Status::TimedOut);
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

}  // namespace quorvi
