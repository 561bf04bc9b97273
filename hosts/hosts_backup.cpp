#include "hosts/hosts_backup.h"

#include <algorithm>
#include <array>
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
    return file_holds(path, bytes);
}

// Through a stream, not a system copy call: the copy gets a new file's attributes and access,
// not the source's (a read-only hosts file must not leave backups that cannot be removed).
bool copy_whole_file(const std::filesystem::path& source, const std::filesystem::path& path) {
    {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        std::array<char, 64 * 1024> block;
        while (in && out) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            out.write(block.data(), in.gcount());
        }
        if (in.bad() || !in.eof() || !out.flush()) {
            return false;
        }
    }
    return files_hold_the_same(source, path);
}

void remove_old_backups(const std::filesystem::path& directory) {
    std::vector<BackupFile> backups = list_backups(directory);
    for (std::size_t i = kBackupsKept; i < backups.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove(backups[i].path, ignored);
    }
}

// Writes a new backup through `write` under the first free name, then removes all but the
// newest kBackupsKept.
template <typename Write>
std::optional<std::filesystem::path> save_new_backup(const std::filesystem::path& directory,
                                                     std::chrono::system_clock::time_point now,
                                                     Write write) {
    if (!make_private_directory(directory)) {
        return std::nullopt;
    }
    std::error_code error;
    for (int counter = 0; counter < 100; ++counter) {
        std::filesystem::path path = directory / backup_name(now, counter);
        if (std::filesystem::exists(path, error)) {
            continue;
        }
        if (!write(path)) {
            std::filesystem::remove(path, error);
            return std::nullopt;
        }
        remove_old_backups(directory);
        return path;
    }
    return std::nullopt;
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
    return save_new_backup(directory, now, [&](const std::filesystem::path& path) {
        return write_whole_file(path, bytes);
    });
}

std::optional<std::filesystem::path> save_backup_of_file(
    const std::filesystem::path& directory, const std::filesystem::path& source,
    std::chrono::system_clock::time_point now) {
    return save_new_backup(directory, now, [&](const std::filesystem::path& path) {
        return copy_whole_file(source, path);
    });
}

}  // namespace quorvi
