#include <windows.h>

#include "hosts/write_lock.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

// LockFileEx locks belong to the handle, so two handles in one process exclude each other too.
struct WriteLock::LockFile {
    UniqueHandle file;
    bool locked = false;

    ~LockFile() {
        if (locked) {
            OVERLAPPED whole{};
            UnlockFileEx(file.get(), 0, 1, 0, &whole);
        }
    }
};

void WriteLock::LockFileCloser::operator()(LockFile* file) const {
    delete file;
}

WriteLock::LockFileOwner WriteLock::open_lock_file(const std::filesystem::path& path) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return nullptr;
    }
    LockFileOwner lock_file(new LockFile);
    lock_file->file = std::move(file);
    return lock_file;
}

WriteLock::Attempt WriteLock::try_take(LockFile& file) {
    OVERLAPPED first_byte{};
    if (LockFileEx(file.file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &first_byte)) {
        file.locked = true;
        return Attempt::Taken;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::HeldElsewhere : Attempt::Failed;
}

}  // namespace quorvi
