#pragma once
// The names of backups of a hosts file. Each name tells which hosts file it belongs to (a short
// hash of the file's path, so that one backup folder can serve several hosts files), whether it
// is the file's original or which numbered backup it is, when it was made, and the length and
// CRC-32 of its content:
//   hosts-KEY-original-YYYYMMDD-HHMMSS-SIZE-CRC.bak   the first backup of the file, kept for good
//   hosts-KEY-NNNNNN-YYYYMMDD-HHMMSS-SIZE-CRC.bak     later ones, NNNNNN only ever growing
// The time (UTC) is for the reader only: a clock set back must not reorder the backups.
// Older versions named backups "hosts-YYYYMMDD-HHMMSS-mmm-NN[-SIZE-CRC].bak", for no file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/content_proof.h"

namespace quorvi {

enum class BackupKind {
    Original,      // the first backup of a hosts file in its folder
    Numbered,      // a later backup, ordered by its sequence number
    OlderVersion,  // made by an older version: no hosts file, no sequence
};

struct BackupName {
    BackupKind kind = BackupKind::OlderVersion;
    std::string file_key;        // none in an older version's name
    std::uint64_t sequence = 0;  // Numbered only
    std::optional<ContentProof> proof;
};

// Eight hex digits that stand for the hosts file at `hosts`: the same for every spelling of its
// path that leads to the same file (relative, with "..", through links; on Windows in any case).
std::string backup_file_key(const std::filesystem::path& hosts);

std::string original_backup_name(std::string_view file_key,
                                 std::chrono::system_clock::time_point now,
                                 const ContentProof& proof);

std::string numbered_backup_name(std::string_view file_key, std::uint64_t sequence,
                                 std::chrono::system_clock::time_point now,
                                 const ContentProof& proof);

// What a name written by this or an older version says; nothing for any other name.
std::optional<BackupName> parse_backup_name(std::string_view name);

}  // namespace quorvi
