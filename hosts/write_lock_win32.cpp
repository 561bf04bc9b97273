#include <windows.h>

#include "hosts/write_lock.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

// Windows byte-range locks are binding on every reader; this byte lies far beyond the end of
// any hosts file, so that locking the hosts file itself keeps it readable.
OVERLAPPED locked_byte() {
    OVERLAPPED position{};
    position.OffsetHigh = 0x7FFFFFFF;
    return position;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// LockFileEx locks belong to the handle, so two handles in one process exclude each other too.
struct WriteLock::LockFile {
    UniqueHandle file;
    bool locked = false;

    ~LockFile() {
        if (locked) {
            OVERLAPPED position = locked_byte();
            UnlockFileEx(file.get(), 0, 1, 0, &position);
        }
    }
};

void WriteLock::LockFileCloser::operator()(LockFile* file) const {
    delete file;
}

WriteLock::LockFileOwner WriteLock::open_lock_file(const std::filesystem::path& path,
                                                   const std::filesystem::path& /*real_hosts*/,
                                                   bool& cannot_be_made) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file && GetLastError() == ERROR_ACCESS_DENIED) {
        // Made by a run with more rights, or a folder that takes no new file.
        file.reset(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        cannot_be_made = !file && GetLastError() == ERROR_FILE_NOT_FOUND;
    } else if (!file) {
        cannot_be_made = GetLastError() == ERROR_WRITE_PROTECT;
    }
    if (!file) {
        return nullptr;
    }
    LockFileOwner lock_file(new LockFile);
    lock_file->file = std::move(file);
    return lock_file;
}

WriteLock::LockFileOwner WriteLock::open_hosts_file(const std::filesystem::path& real_hosts) {
    UniqueHandle file(CreateFileW(real_hosts.c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return nullptr;
    }
    LockFileOwner lock_file(new LockFile);
    lock_file->file = std::move(file);
    return lock_file;
}

WriteLock::Attempt WriteLock::try_take(LockFile& file) {
    OVERLAPPED position = locked_byte();
    if (LockFileEx(file.file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &position)) {
        file.locked = true;
        return Attempt::Taken;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::HeldElsewhere : Attempt::Failed;
}

}  // namespace quorvi
