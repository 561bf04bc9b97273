#pragma once
// Copies of the hosts file taken before every rewrite, so that no rewrite can lose a line for
// good. The first copy of a hosts file is its original and stays for good; of the later ones
// the newest ten distinct states stay, each in its newest copy. Each appears only whole
// (written under a temporary name, flushed, renamed) and carries the length and CRC-32 of its
// content in its name, so that a restore can prove it whole before writing it into the hosts
// file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/backup_name.h"
#include "hosts/content_proof.h"

namespace quorvi {

// How many backups of a hosts file stay besides its original: its newest numbered ones, and an
// older version's while there are fewer than this.
inline constexpr std::size_t kBackupsKept = 10;

struct BackupFile {
    std::filesystem::path path;
    std::string name;  // as backup_name.h describes
    std::uintmax_t size = 0;
    std::optional<ContentProof> proof;  // none in some backups of an older version
    BackupKind kind = BackupKind::OlderVersion;
    std::uint64_t sequence = 0;  // Numbered only
};

// The backups of the hosts file at `source` in `directory`: its original first, then its
// numbered backups newest first, then those of an older version (which belong to no file)
// newest first by the time in their names. Regular files only, never a link to elsewhere.
std::vector<BackupFile> list_backups(const std::filesystem::path& directory,
                                     const std::filesystem::path& source);

// A backup holding what the file at `source` holds now, in the private `directory` (made when
// missing). When the file's newest backup already holds exactly that (same length and checksum,
// then compared byte by byte), that backup's path; otherwise a new copy, made block by block so
// that a large file is never held in memory whole: the file's original when it has no backup
// there yet, else numbered one past its highest. Then the file's numbered and older-version
// backups that hold what a newer one or the original holds, and those beyond the newest
// kBackupsKept distinct ones, are removed, never the one just made. Nothing when the
// directory is not private or the copy could not be made.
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
