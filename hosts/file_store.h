#pragma once
// The platform steps of writing the hosts file: an atomic replace through a temporary file
// beside it, a rewrite in place for files that cannot be replaced, and the file attributes
// that would block either.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quorvi {

enum class ReplaceStatus {
    Replaced,
    Busy,    // held open, bind-mounted or no temporary file beside it: try an in-place rewrite
    Failed,  // the file keeps its old content
};

// Writes `bytes` to a temporary file in the target's directory, flushes it to disk and puts it
// in the target's place (Windows ReplaceFileW, which keeps the target's access list and
// attributes; Linux fsync and rename, mode 0644). A missing target is created.
ReplaceStatus replace_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Overwrites the existing target's content with `bytes` through the same file, then flushes.
bool write_file_in_place(const std::filesystem::path& target, std::string_view bytes);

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

// Creates the directory if needed and makes it writable by administrators only (Windows: a
// protected access list for SYSTEM and Administrators; elsewhere mode 0700), so that nobody else
// can plant a "backup" that a later restore would write into the hosts file.
bool make_private_directory(const std::filesystem::path& directory);

#ifdef _WIN32
// Adds an entry for the Administrators group (by its well-known SID) to the file's existing
// access list, allowing read, write and delete. Used only after a write was denied.
bool grant_administrators_access(const std::filesystem::path& target);
#endif

}  // namespace quorvi
