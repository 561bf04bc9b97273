#pragma once
// A new file that appears under its name only whole: written under a temporary name in the
// directory it is meant for, flushed to disk, then renamed into place. A run killed halfway
// leaves only the temporary file, which a later run removes. The creator holds the temporary
// file (a lock on POSIX, an open handle that shares no write on Windows) until it is renamed or
// removed, so that no run takes a live one for a killed run's.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace quorvi {

// Temporary files are named this followed by six letters or digits.
inline constexpr std::string_view kPendingFilePrefix = ".quorvi-hosts-";

enum class CommitStatus {
    Committed,
    Busy,    // the destination cannot be replaced by a rename: held open, bind-mounted
    Denied,  // the rename was refused for lack of rights
    Failed,
};

class PendingFile {
  public:
    // A new empty temporary file in `directory`, readable and writable by its owner only;
    // nothing when none can be made there.
    static std::optional<PendingFile> create(const std::filesystem::path& directory);

    PendingFile(PendingFile&&) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();  // removes the temporary file unless it was committed

    bool write(std::string_view bytes);

    // Gives the file what `original` has, so that it can take the original's place unnoticed:
    // POSIX mode and owner, Windows access list and attributes. With no original, what a new
    // hosts file needs: POSIX mode 0644, on Windows the folder's inherited access. False when
    // that cannot be done (the owner of another user's file, without root).
    bool take_permissions_of(const std::filesystem::path& original);

    // Flushes the content to disk and renames the file to `destination`, replacing a file
    // there, then flushes the rename. After Denied it may be called again.
    CommitStatus commit(const std::filesystem::path& destination);

  private:
    struct Impl;
    explicit PendingFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Whether `name` is a name PendingFile gives its temporary files.
bool is_pending_file_name(std::string_view name);

// Removes the regular files in `directory` named like our temporary files that no live run
// holds: what killed runs left. Runs of other hosts files may share the folder and be writing.
void remove_stale_pending_files(const std::filesystem::path& directory);

// Removes the temporary file at `path` unless its creator still holds it.
void remove_pending_file_unless_held(const std::filesystem::path& path);

}  // namespace quorvi
