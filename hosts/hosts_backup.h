#pragma once
// Copies of the hosts file taken before every rewrite, so that no rewrite can lose a line for
// good. The newest ten are kept.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

inline constexpr std::size_t kBackupsKept = 10;

struct BackupFile {
    std::filesystem::path path;
    std::string name;  // "hosts-YYYYMMDD-HHMMSS-mmm-NN.bak", UTC, NN counts within the millisecond
    std::uintmax_t size = 0;
};

// The backups in `directory`, newest first.
std::vector<BackupFile> list_backups(const std::filesystem::path& directory);

// Writes `bytes` as a new backup (creating the directory), then removes all but the newest
// kBackupsKept. The new backup's path, or nothing when it could not be written whole.
std::optional<std::filesystem::path> save_backup(const std::filesystem::path& directory,
                                                 std::string_view bytes,
                                                 std::chrono::system_clock::time_point now);

// The same with the content of the file at `source`, copied block by block and compared with
// it afterwards, so that a large file is never held in memory whole.
std::optional<std::filesystem::path> save_backup_of_file(const std::filesystem::path& directory,
                                                         const std::filesystem::path& source,
                                                         std::chrono::system_clock::time_point now);

}  // namespace quorvi
