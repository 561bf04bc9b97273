#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/write_lock.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

// flock locks belong to the open file, so two opens in one process exclude each other too; a
// descriptor open for reading only takes one as well.
struct WriteLock::LockFile {
    FileDescriptor fd;
};

void WriteLock::LockFileCloser::operator()(LockFile* file) const {
    delete file;
}

WriteLock::LockFileOwner WriteLock::open_lock_file(const std::filesystem::path& path,
                                                   const std::filesystem::path& real_hosts,
                                                   bool& cannot_be_made) {
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600));
    if (fd) {
        // Made by root for another user's hosts file: that user's runs must open it too. Only
        // the hosts file's owner may, so no other user can hold its writers off. Should the
        // owner not be given, root's runs still lock it.
        struct stat hosts {};
        if (geteuid() == 0 && stat(real_hosts.c_str(), &hosts) == 0 &&
            fchown(fd.get(), hosts.st_uid, hosts.st_gid) != 0) {
        }
    } else if (errno == EEXIST) {
        fd.reset(open(path.c_str(), O_RDWR | kFlags));
        if (!fd && (errno == EACCES || errno == EROFS)) {
            fd.reset(open(path.c_str(), O_RDONLY | kFlags));
        }
    } else {
        cannot_be_made = errno == EACCES || errno == EROFS || errno == EPERM;
    }
    if (!fd) {
        return nullptr;
    }
    return LockFileOwner(new LockFile{std::move(fd)});
}

WriteLock::LockFileOwner WriteLock::open_hosts_file(const std::filesystem::path& real_hosts) {
    FileDescriptor fd(open(real_hosts.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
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
