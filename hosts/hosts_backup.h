#pragma once
// Copies of the hosts file taken before every rewrite, so that no rewrite can lose a line for
// good. The newest ten are kept. Each appears only whole (written under a temporary name,
// flushed, renamed) and carries the length and CRC-32 of its content in its name, so that a
// restore can prove it whole before writing it into the hosts file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/content_proof.h"

namespace quorvi {

inline constexpr std::size_t kBackupsKept = 10;

struct BackupFile {
    std::filesystem::path path;
    // "hosts-YYYYMMDD-HHMMSS-mmm-NN-SIZE-CRC.bak": UTC, NN counts within the millisecond, SIZE
    // and CRC as proof_text writes them. Older versions wrote "hosts-YYYYMMDD-HHMMSS-mmm-NN.bak".
    std::string name;
    std::uintmax_t size = 0;
    std::optional<ContentProof> proof;  // none in a backup of an older version
};

// The backups in `directory`, newest first: regular files only, never a link to elsewhere.
std::vector<BackupFile> list_backups(const std::filesystem::path& directory);

// Copies the file at `source` into a new backup in the private `directory` (made when
// missing), block by block so that a large file is never held in memory whole, then removes
// all but the newest kBackupsKept. The new backup's path, or nothing when the directory is not
// private or the copy could not be made.
std::optional<std::filesystem::path> save_backup_of_file(const std::filesystem::path& directory,
                                                         const std::filesystem::path& source,
                                                         std::chrono::system_clock::time_point now);

struct BackupContent {
    enum class Status {
        Whole,
        Unproven,    // an older version's backup: no proof to check it against
        Damaged,     // length or checksum differ from the proof: cut short or changed
        Unreadable,  // gone, unreadable, or not a regular file
    };
    Status status = Status::Unreadable;
    std::string bytes;  // Whole only
};

// The backup's content once it is proved whole.
BackupContent read_backup(const BackupFile& backup);

}  // namespace quorvi
