#pragma once
// Reading the hosts file and writing it back without losing it: a backup first, then an atomic
// replace (or, where the file cannot be replaced, a journaled rewrite in place), then a
// read-back check; and finishing what a killed run left.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/file_store.h"

namespace quorvi {

struct LoadedHosts {
    enum class Status { Loaded, Missing, Unreadable };
    Status status = Status::Unreadable;
    std::string bytes;  // Loaded: the content; Missing: empty, which the rewrite turns into
                        // "127.0.0.1 localhost" and the write then creates
};

LoadedHosts load_hosts_file(const std::filesystem::path& hosts);

// The platform steps the writer uses; tests put in their own to reach the fallback paths.
struct FileStore {
    std::function<ReplaceStatus(const std::filesystem::path&, std::string_view)> replace =
        replace_file_atomically;
    std::function<bool(const std::filesystem::path&, std::string_view)> write_in_place =
        write_file_in_place;
};

struct WriteOutcome {
    enum class Status {
        Written,
        BackupFailed,     // nothing was written: without a backup the old content could be lost
        WriteFailed,      // the file keeps its old content
        ReadBackDiffers,  // written, but the file then held something else
    };
    enum class Method { None, AtomicReplace, InPlace };
    Status status = Status::WriteFailed;
    Method method = Method::None;
    std::optional<std::filesystem::path> backup;  // the copy of the previous content
};

// Backs the current content up into `backup_directory` (none when the file does not exist),
// writes `bytes` with the file's restrictive attributes lifted for the moment, and compares
// what the file then holds. A rewrite in place is journaled in `backup_directory` first; the
// journal outlives the run only when the run leaves the file cut.
WriteOutcome write_hosts_file(const std::filesystem::path& hosts, std::string_view bytes,
                              const std::filesystem::path& backup_directory,
                              const FileStore& store = {});

// What a run killed while writing left behind, cleared up by the next one. Only while holding
// the write lock of `hosts`, before the hosts file is read.
enum class Recovery {
    Clean,       // nothing was left, or every leftover is dealt with
    Unfinished,  // a journaled rewrite could not be finished: nothing else may be written
};

// Finishes a journaled rewrite of `hosts` that a kill cut short (backs the cut file up, then
// rolls the journal forward into it) and drops a journal whose file holds the old or the new
// content; then removes the temporary files that killed runs left beside the hosts file and in
// the backup folder.
Recovery finish_interrupted_writes(const std::filesystem::path& hosts,
                                   const std::filesystem::path& backup_directory,
                                   const FileStore& store = {});

}  // namespace quorvi
