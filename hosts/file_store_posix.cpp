#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "hosts/file_store.h"
#include "support/file_descriptor_posix.h"

namespace quorvi {

namespace {

constexpr mode_t kHostsFileMode = 0644;

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A symbolic link is followed, so the link stays and the file it names gets the new content.
std::filesystem::path resolved(const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path real = std::filesystem::canonical(target, error);
        if (!error) {
            return real;
        }
    }
    return target;
}

void sync_directory(const std::filesystem::path& directory) {
    FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        fsync(fd.get());
    }
}

}  // namespace

ReplaceStatus replace_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path real_target = resolved(target);
    std::filesystem::path directory = real_target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    std::string temporary = (directory / ".quorvi-hosts-XXXXXX").string();
    FileDescriptor fd(mkstemp(temporary.data()));
    if (!fd) {
        return ReplaceStatus::Busy;
    }
    bool written = fchmod(fd.get(), kHostsFileMode) == 0 && write_all(fd.get(), bytes) &&
                   fsync(fd.get()) == 0 && fd.close_checked();
    if (!written) {
        unlink(temporary.c_str());
        return ReplaceStatus::Failed;
    }
    if (rename(temporary.c_str(), real_target.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        return error == EBUSY || error == EXDEV ? ReplaceStatus::Busy : ReplaceStatus::Failed;
    }
    sync_directory(directory);
    return ReplaceStatus::Replaced;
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

SavedAttributes clear_write_blocking_attributes(const std::filesystem::path& /*target*/) {
    return {};
}

void restore_attributes(const std::filesystem::path& /*target*/, const SavedAttributes& /*saved*/) {
}

bool make_private_directory(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return false;
    }
    return ::chmod(directory.c_str(), 0700) == 0;
}

}  // namespace quorvi
