/*
 * Names the lock file and takes the write lock. Links are followed to the real hosts file, and the
 * lock file beside it is opened or created. Only when that file cannot be made is the hosts file
 * itself opened instead. try_take is then polled with a growing pause until the lock is taken,
 * fails, or the wait runs out.
 */
#include "hosts/write_lock.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "hosts/file_store.h"
#include "support/file_io.h"

namespace quorvi {

std::filesystem::path write_lock_path(const std::filesystem::path& real_hosts) {
    // For "/etc/hosts" this gives "/etc/.hosts.quorvi-lock".
    return real_hosts.parent_path() /
           path_from_utf8("." + path_to_utf8(real_hosts.filename()) + ".quorvi-lock");
}

WriteLock WriteLock::acquire(const std::filesystem::path& hosts, std::chrono::milliseconds wait) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(hosts, error);
    // When no absolute form can be had, the path as given is resolved instead.
    std::filesystem::path real_hosts = resolve_links(error ? hosts : absolute);
    bool cannot_be_made = false;
    Place place = Place::LockFile;
    LockFileOwner file = open_lock_file(write_lock_path(real_hosts), real_hosts, cannot_be_made);
    // An existing lock file that will not open gives Failed rather than this fallback, so runs do
    // not split between two places.
    if (!file && cannot_be_made) {
        file = open_hosts_file(real_hosts);
        place = Place::HostsFile;
    }
    if (!file) {
        return WriteLock(nullptr, Status::Failed, place);
    }
    // Asked again and again rather than waited on: neither flock nor LockFileEx waits for a
    // bounded time by itself.
    auto deadline = std::chrono::steady_clock::now() + wait;
    std::chrono::milliseconds pause(2);
    for (;;) {
        switch (try_take(*file)) {
            case Attempt::Taken:
                return WriteLock(std::move(file), Status::Held, place);
            case Attempt::Failed:
                return WriteLock(nullptr, Status::Failed, place);
            case Attempt::HeldElsewhere:
                break;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return WriteLock(nullptr, Status::TimedOut, place);
        }
        // The sleep never passes the deadline. The pause runs 2, 4, 8, 16, 32 ms and then stays at
        // 50 ms. With a wait of zero there is one try, then TimedOut.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

}  // namespace quorvi
