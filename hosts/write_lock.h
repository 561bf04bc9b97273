#pragma once
// One writer of the hosts file at a time across processes: an exclusive lock on a file in the
// backup folder (flock on Linux, LockFileEx on Windows), held from reading the hosts file to
// writing it back, so that no run rewrites content another run is about to replace. The system
// drops the lock of a process that dies.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

namespace quorvi {

inline constexpr std::string_view kWriteLockFileName = "hosts.lock";

// Writes take well under a second; a run still waiting after this long has met a stuck one.
inline constexpr std::chrono::milliseconds kDefaultWriteLockWait = std::chrono::seconds(10);

class WriteLock {
  public:
    enum class Status {
        Held,
        TimedOut,  // another process held it for the whole wait
        Failed,    // the lock file cannot be opened
    };

    // Takes the lock of `directory` (which must exist), waiting at most `wait` for another
    // holder to let go.
    static WriteLock acquire(const std::filesystem::path& directory,
                             std::chrono::milliseconds wait);

    Status status() const { return status_; }

  private:
    struct LockFile;  // the platform's open lock file; closing it lets go
    struct LockFileCloser {
        void operator()(LockFile* file) const;
    };
    using LockFileOwner = std::unique_ptr<LockFile, LockFileCloser>;
    enum class Attempt { Taken, HeldElsewhere, Failed };

    static LockFileOwner open_lock_file(const std::filesystem::path& path);
    static Attempt try_take(LockFile& file);

    WriteLock(LockFileOwner file, Status status) : file_(std::move(file)), status_(status) {}

    LockFileOwner file_;
    Status status_;
};

}  // namespace quorvi
