#pragma once
// The platform steps of writing the hosts file: an atomic replace through a temporary file
// beside it, a rewrite in place for files that cannot be replaced, the file attributes that
// would block either, and the private folder that holds the backups.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quorvi {

enum class ReplaceStatus {
    Replaced,
    Busy,    // held open, bind-mounted, hard-linked, no temporary file beside it, or its owner
             // cannot be kept: try an in-place rewrite
    Failed,  // the file keeps its old content
};

// Writes `bytes` to a temporary file beside the target, gives it the target's permissions
// (POSIX mode and owner, Windows access list and attributes), flushes it to disk and renames it
// into the target's place, so that the target is whole, old or new, at every moment. A symbolic
// link stays and the file it names gets the new content. A missing target is created, and so
// (POSIX) is the missing file a link names.
ReplaceStatus replace_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Overwrites the existing target's content with `bytes` through the same file, then flushes.
bool write_file_in_place(const std::filesystem::path& target, std::string_view bytes);

// The file a path names once every symbolic link on the way is followed, as an absolute path;
// a link to a missing file leads to where that file would be (POSIX). The path itself when it
// leads nowhere (a loop; on Windows, any path to a missing file).
std::filesystem::path resolve_links(const std::filesystem::path& path);

// True for a regular file reached without a symbolic link (or, on Windows, any reparse point)
// in its last step.
bool is_plain_file(const std::filesystem::path& path);

// Windows only keeps attributes (read-only, hidden, system) that stop a write; elsewhere this
// leaves the file alone and records nothing.
struct SavedAttributes {
    std::uint32_t value = 0;
    bool changed = false;
};

// Leaves only the archive attribute on the file so that it can be written.
SavedAttributes clear_write_blocking_attributes(const std::filesystem::path& target);

// Puts back what clear_write_blocking_attributes took away.
void restore_attributes(const std::filesystem::path& target, const SavedAttributes& saved);

enum class PrivateDirectory {
    Ready,
    CannotCreate,
    NotADirectory,
    OtherOwner,      // it belongs to someone other than this user, the administrators or SYSTEM
    OthersCanWrite,  // someone else may create or replace files in it, or (POSIX) replace the
                     // folder itself through a folder above it
};

// Makes the directory, writable by administrators only (Windows: a protected access list for
// SYSTEM and Administrators; elsewhere mode 0700), when it does not exist. An existing one is
// never changed: it is taken only when nobody else can write into it, for anyone who could
// might plant a "backup" that a later restore writes into the hosts file.
PrivateDirectory prepare_private_directory(const std::filesystem::path& directory);

#ifdef _WIN32
// Adds an entry for the Administrators group (by its well-known SID) to the file's existing
// access list, allowing read, write and delete. Used only after a write was denied.
bool grant_administrators_access(const std::filesystem::path& target);
#endif

}  // namespace quorvi
