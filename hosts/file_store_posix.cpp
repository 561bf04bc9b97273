#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "hosts/file_store.h"
#include "hosts/pending_file.h"
#include "hosts/whole_write_posix.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

ReplaceStatus replace_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path real_target = resolve_links(target);
    struct stat existing {};
    if (stat(real_target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return ReplaceStatus::Failed;
        }
        // A rename would leave the other names of a hard-linked file with the old content.
        if (existing.st_nlink > 1) {
            return ReplaceStatus::Busy;
        }
    }
    std::optional<PendingFile> pending = PendingFile::create(real_target.parent_path());
    if (!pending) {
        return ReplaceStatus::Busy;
    }
    if (!pending->write(bytes)) {
        return ReplaceStatus::Failed;
    }
    // Another user's file that this process may not give away is kept by writing it in place.
    if (!pending->take_permissions_of(real_target)) {
        return ReplaceStatus::Busy;
    }
    switch (pending->commit(real_target)) {
        case CommitStatus::Committed:
            return ReplaceStatus::Replaced;
        case CommitStatus::Busy:
        case CommitStatus::Denied:
            return ReplaceStatus::Busy;
        case CommitStatus::Failed:
            break;
    }
    return ReplaceStatus::Failed;
}

bool write_file_in_place(const std::filesystem::path& target, std::string_view bytes) {
    FileDescriptor fd(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd) {
        return false;
    }
    // Truncating after the write, not before, keeps the old text should the write fail early.
    return write_all(fd.get(), bytes) &&
           ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && fsync(fd.get()) == 0 &&
           fd.close_checked();
}

std::filesystem::path resolve_links(const std::filesystem::path& path) {
    // Followed step by step rather than by realpath, which gives up at a link to a file not
    // made yet: such a link still names where the file belongs.
    constexpr int kMaxLinks = 40;  // as the kernel allows
    std::error_code error;
    std::filesystem::path current = path;
    for (int links = 0; std::filesystem::is_symlink(current, error); ++links) {
        std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error || links == kMaxLinks) {
            return path;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    std::filesystem::path folder = current.parent_path();
    folder = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    return error ? current : folder / current.filename();
}

bool is_plain_file(const std::filesystem::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

SavedAttributes clear_write_blocking_attributes(const std::filesystem::path& /*target*/) {
    return {};
}

void restore_attributes(const std::filesystem::path& /*target*/, const SavedAttributes& /*saved*/) {
}

namespace {

bool trusted_owner(uid_t owner) {
    return owner == 0 || owner == geteuid();
}

// Whether only root and this user can take the folder away: every folder above it belongs to
// one of them and lets nobody else rename or remove what it holds (others may write into a
// folder with the sticky bit, /tmp, as long as the entry on the way is root's or ours). Someone
// who could would swap the backup folder for their own between the check and the write.
bool parents_are_safe(const std::filesystem::path& directory, const struct stat& status) {
    std::error_code error;
    std::filesystem::path entry = std::filesystem::canonical(directory, error);
    if (error) {
        return false;
    }
    uid_t entry_owner = status.st_uid;
    while (entry.has_relative_path()) {
        std::filesystem::path parent = entry.parent_path();
        struct stat parent_status {};
        if (stat(parent.c_str(), &parent_status) != 0 || !trusted_owner(parent_status.st_uid)) {
            return false;
        }
        bool others_can_write = (parent_status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        bool sticky_keeps_entry = (parent_status.st_mode & S_ISVTX) && trusted_owner(entry_owner);
        if (others_can_write && !sticky_keeps_entry) {
            return false;
        }
        entry = parent;
        entry_owner = parent_status.st_uid;
    }
    return true;
}

}  // namespace

PrivateDirectory prepare_private_directory(const std::filesystem::path& given) {
    // "dir/" names the same folder as "dir"; its parent is the folder above.
    std::filesystem::path directory = given.has_filename() ? given : given.parent_path();
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0) {
        std::error_code error;
        std::filesystem::create_directories(directory.parent_path(), error);
        // Made private from the start; the mode is never changed afterwards.
        if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            return PrivateDirectory::CannotCreate;
        }
        if (stat(directory.c_str(), &status) != 0) {
            return PrivateDirectory::CannotCreate;
        }
    }
    if (!S_ISDIR(status.st_mode)) {
        return PrivateDirectory::NotADirectory;
    }
    if (status.st_uid != geteuid() && status.st_uid != 0) {
        return PrivateDirectory::OtherOwner;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !parents_are_safe(directory, status)) {
        return PrivateDirectory::OthersCanWrite;
    }
    return PrivateDirectory::Ready;
}

}  // namespace quorvi
