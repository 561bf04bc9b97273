#pragma once
// One writer of a hosts file at a time across processes, whatever backup folder each uses: an
// exclusive lock (flock on Linux, LockFileEx on Windows) held from reading the hosts file to
// writing it back, so that no run rewrites content another run is about to replace. The system
// drops the lock of a process that dies.
//
// The lock is a file beside the hosts file, named after it, in the folder the hosts file really
// lives in once symbolic links are followed, so that every path to one file meets one lock.
// Where nothing can be made there (a read-only folder, or a hosts file bind-mounted into place)
// and no run made the lock file before, the hosts file itself is locked: such a file cannot be
// replaced by a rename, so every run opens the same file.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

namespace quorvi {

// Writes take well under a second; a run still waiting after this long has met a stuck one.
inline constexpr std::chrono::milliseconds kDefaultWriteLockWait = std::chrono::seconds(10);

// The lock file of the hosts file at `real_hosts` (links already followed).
std::filesystem::path write_lock_path(const std::filesystem::path& real_hosts);

class WriteLock {
  public:
    enum class Status {
        Held,
        TimedOut,  // another process held it for the whole wait
        Failed,    // neither the lock file nor the hosts file can be opened
    };
    enum class Place { LockFile, HostsFile };

    // Takes the lock of the hosts file `hosts`, waiting at most `wait` for another holder to
    // let go.
    static WriteLock acquire(const std::filesystem::path& hosts, std::chrono::milliseconds wait);

    Status status() const { return status_; }
    Place place() const { return place_; }

  private:
    struct LockFile;  // the platform's open lock file; closing it lets go
    struct LockFileCloser {
        void operator()(LockFile* file) const;
    };
    using LockFileOwner = std::unique_ptr<LockFile, LockFileCloser>;
    enum class Attempt { Taken, HeldElsewhere, Failed };

    // Opens the lock file, creating it when missing. Nothing when it cannot be opened;
    // `cannot_be_made` then tells that it does not exist and its folder takes no new file.
    static LockFileOwner open_lock_file(const std::filesystem::path& path,
                                        const std::filesystem::path& real_hosts,
                                        bool& cannot_be_made);
    static LockFileOwner open_hosts_file(const std::filesystem::path& real_hosts);
    static Attempt try_take(LockFile& file);

    WriteLock(LockFileOwner file, Status status, Place place)
        : file_(std::move(file)), status_(status), place_(place) {}

    LockFileOwner file_;
    Status status_;
    Place place_;
};

}  // namespace quorvi
