#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "hosts/write_lock.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

// flock locks belong to the open file, so two opens in one process exclude each other too.
struct WriteLock::LockFile {
    FileDescriptor fd;
};

void WriteLock::LockFileCloser::operator()(LockFile* file) const {
    delete file;
}

WriteLock::LockFileOwner WriteLock::open_lock_file(const std::filesystem::path& path) {
    FileDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        return nullptr;
    }
    return LockFileOwner(new LockFile{std::move(fd)});
}

WriteLock::Attempt WriteLock::try_take(LockFile& file) {
    for (;;) {
        if (flock(file.fd.get(), LOCK_EX | LOCK_NB) == 0) {
            return Attempt::Taken;
        }
        if (errno == EWOULDBLOCK) {
            return Attempt::HeldElsewhere;
        }
        if (errno != EINTR) {
            return Attempt::Failed;
        }
    }
}

}  // namespace quorvi
