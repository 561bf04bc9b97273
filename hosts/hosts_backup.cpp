#include "hosts/hosts_backup.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "hosts/file_store.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

constexpr std::string_view kPrefix = "hosts-";
constexpr std::string_view kSuffix = ".bak";

std::tm utc_time(std::time_t time) {
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &time);
#else
    gmtime_r(&time, &parts);
#endif
    return parts;
}

// Fixed-width fields, so that name order is time order.
std::string backup_name(std::chrono::system_clock::time_point now, int counter) {
    auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
    auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    std::tm parts = utc_time(std::chrono::system_clock::to_time_t(seconds));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "hosts-%04d%02d%02d-%02d%02d%02d-%03d-%02d.bak",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, static_cast<int>(milliseconds), counter);
    return buffer;
}

bool write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            return false;
        }
    }
    std::optional<std::string> written = read_file_bytes(path);
    return written && *written == bytes;
}

void remove_old_backups(const std::filesystem::path& directory) {
    std::vector<BackupFile> backups = list_backups(directory);
    for (std::size_t i = kBackupsKept; i < backups.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove(backups[i].path, ignored);
    }
}

}  // namespace

std::vector<BackupFile> list_backups(const std::filesystem::path& directory) {
    std::vector<BackupFile> backups;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
        std::string name = path_to_utf8(item.path().filename());
        std::error_code file_error;
        if (name.starts_with(kPrefix) && name.ends_with(kSuffix) &&
            item.is_regular_file(file_error)) {
            backups.push_back({item.path(), name, item.file_size(file_error)});
        }
    }
    std::sort(backups.begin(), backups.end(),
              [](const BackupFile& a, const BackupFile& b) { return a.name > b.name; });
    return backups;
}

std::optional<std::filesystem::path> save_backup(const std::filesystem::path& directory,
                                                 std::string_view bytes,
                                                 std::chrono::system_clock::time_point now) {
    if (!make_private_directory(directory)) {
        return std::nullopt;
    }
    std::error_code error;
    for (int counter = 0; counter < 100; ++counter) {
        std::filesystem::path path = directory / backup_name(now, counter);
        if (std::filesystem::exists(path, error)) {
            continue;
        }
        if (!write_whole_file(path, bytes)) {
            std::filesystem::remove(path, error);
            return std::nullopt;
        }
        remove_old_backups(directory);
        return path;
    }
    return std::nullopt;
}

}  // namespace quorvi
