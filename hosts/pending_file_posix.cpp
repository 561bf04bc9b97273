#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "hosts/pending_file.h"
#include "hosts/whole_write_posix.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

namespace {

constexpr mode_t kNewHostsFileMode = 0644;

void sync_directory(const std::filesystem::path& directory) {
    FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        fsync(fd.get());
    }
}

std::filesystem::path directory_of(const std::filesystem::path& file) {
    std::filesystem::path directory = file.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

}  // namespace

struct PendingFile::Impl {
    FileDescriptor fd;
    std::string path;
    bool committed = false;
};

PendingFile::PendingFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PendingFile::PendingFile(PendingFile&&) noexcept = default;

PendingFile::~PendingFile() {
    if (impl_ && !impl_->committed) {
        impl_->fd.reset();
        unlink(impl_->path.c_str());
    }
}

std::optional<PendingFile> PendingFile::create(const std::filesystem::path& directory) {
    std::string pattern = ((directory.empty() ? std::filesystem::path(".") : directory) /
                           (std::string(kPendingFilePrefix) + "XXXXXX"))
                              .string();
    for (int attempt = 0; attempt < 10; ++attempt) {
        auto impl = std::make_unique<Impl>();
        impl->path = pattern;
        impl->fd.reset(mkostemp(impl->path.data(), O_CLOEXEC));
        if (!impl->fd) {
            return std::nullopt;
        }
        // Locked while it lives, so that another run's clean-up leaves it alone. That run may
        // have taken it for a killed run's file in the moment before the lock: then it is gone.
        int locked = 0;
        do {
            locked = flock(impl->fd.get(), LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat status {};
        if (locked != 0 || fstat(impl->fd.get(), &status) != 0) {
            return std::nullopt;
        }
        if (status.st_nlink > 0) {
            return PendingFile(std::move(impl));
        }
        impl->committed = true;  // nothing of ours left to remove under that name
    }
    return std::nullopt;
}

bool PendingFile::write(std::string_view bytes) {
    return write_all(impl_->fd.get(), bytes);
}

bool PendingFile::take_permissions_of(const std::filesystem::path& original) {
    struct stat wanted {};
    if (stat(original.c_str(), &wanted) != 0) {
        return errno == ENOENT && fchmod(impl_->fd.get(), kNewHostsFileMode) == 0;
    }
    struct stat current {};
    if (fstat(impl_->fd.get(), &current) != 0) {
        return false;
    }
    // The owner first: a change of owner may clear mode bits.
    if ((current.st_uid != wanted.st_uid || current.st_gid != wanted.st_gid) &&
        fchown(impl_->fd.get(), wanted.st_uid, wanted.st_gid) != 0) {
        return false;
    }
    return fchmod(impl_->fd.get(), wanted.st_mode & 07777) == 0;
}

CommitStatus PendingFile::commit(const std::filesystem::path& destination) {
    // Kept open, and so locked, until the rename: a closed temporary file looks left behind.
    if (fsync(impl_->fd.get()) != 0) {
        return CommitStatus::Failed;
    }
    if (rename(impl_->path.c_str(), destination.c_str()) != 0) {
        switch (errno) {
            case EBUSY:
            case EXDEV:
                return CommitStatus::Busy;
            case EACCES:
            case EPERM:
                return CommitStatus::Denied;
            default:
                return CommitStatus::Failed;
        }
    }
    impl_->committed = true;
    impl_->fd.reset();
    sync_directory(directory_of(destination));
    return CommitStatus::Committed;
}

void remove_pending_file_unless_held(const std::filesystem::path& path) {
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return;  // its creator is still writing it
    }
    // Removed only while the name still leads to the file that was found unheld.
    struct stat found {};
    struct stat named {};
    if (fstat(fd.get(), &found) == 0 && lstat(path.c_str(), &named) == 0 &&
        found.st_dev == named.st_dev && found.st_ino == named.st_ino) {
        unlink(path.c_str());
    }
}

}  // namespace quorvi
