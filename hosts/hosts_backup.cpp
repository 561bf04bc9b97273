#include "hosts/hosts_backup.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "hosts/file_store.h"
#include "hosts/pending_file.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

constexpr std::string_view kPrefix = "hosts-";
constexpr std::string_view kSuffix = ".bak";
// "hosts-YYYYMMDD-HHMMSS-mmm-NN": the time and counter every name starts with.
constexpr std::size_t kStemLength = 28;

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
std::string backup_stem(std::chrono::system_clock::time_point now, int counter) {
    auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
    auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    std::tm parts = utc_time(std::chrono::system_clock::to_time_t(seconds));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "hosts-%04d%02d%02d-%02d%02d%02d-%03d-%02d",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, static_cast<int>(milliseconds), counter);
    return buffer;
}

// The proof in a backup's name; none in the names older versions gave.
std::optional<ContentProof> proof_in_name(std::string_view name) {
    if (name.size() <= kStemLength + 1 + kSuffix.size() || name[kStemLength] != '-') {
        return std::nullopt;
    }
    return parse_proof_text(
        name.substr(kStemLength + 1, name.size() - kStemLength - 1 - kSuffix.size()));
}

// The first stem of `now` that no backup in `directory` starts with yet.
std::optional<std::string> free_stem(const std::filesystem::path& directory,
                                     std::chrono::system_clock::time_point now) {
    std::vector<std::string> taken;
    std::error_code error;
    std::string first = backup_stem(now, 0).substr(0, kStemLength - 3);
    for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
        std::string name = path_to_utf8(item.path().filename());
        if (name.starts_with(first)) {
            taken.push_back(name.substr(0, kStemLength));
        }
    }
    for (int counter = 0; counter < 100; ++counter) {
        std::string stem = backup_stem(now, counter);
        if (std::find(taken.begin(), taken.end(), stem) == taken.end()) {
            return stem;
        }
    }
    return std::nullopt;
}

// Copies `source` into `copy`, returning the proof of what was copied.
std::optional<ContentProof> copy_into(PendingFile& copy, const std::filesystem::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<char> block(1024 * 1024);
    ContentProofBuilder proof;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        std::string_view piece(block.data(), static_cast<std::size_t>(in.gcount()));
        if (!copy.write(piece)) {
            return std::nullopt;
        }
        proof.add(piece);
    }
    if (in.bad() || !in.eof()) {
        return std::nullopt;
    }
    return proof.proof();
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
        if (name.size() < kStemLength + kSuffix.size() || !name.starts_with(kPrefix) ||
            !name.ends_with(kSuffix) || !is_plain_file(item.path())) {
            continue;
        }
        std::error_code size_error;
        std::uintmax_t size = std::filesystem::file_size(item.path(), size_error);
        backups.push_back({item.path(), name, size_error ? 0 : size, proof_in_name(name)});
    }
    std::sort(backups.begin(), backups.end(),
              [](const BackupFile& a, const BackupFile& b) { return a.name > b.name; });
    return backups;
}

std::optional<std::filesystem::path> save_backup_of_file(
    const std::filesystem::path& directory, const std::filesystem::path& source,
    std::chrono::system_clock::time_point now) {
    if (prepare_private_directory(directory) != PrivateDirectory::Ready) {
        return std::nullopt;
    }
    std::optional<PendingFile> copy = PendingFile::create(directory);
    if (!copy) {
        return std::nullopt;
    }
    std::optional<ContentProof> proof = copy_into(*copy, source);
    std::optional<std::string> stem = free_stem(directory, now);
    if (!proof || !stem) {
        return std::nullopt;
    }
    std::filesystem::path path =
        directory / path_from_utf8(*stem + "-" + proof_text(*proof) + std::string(kSuffix));
    if (copy->commit(path) != CommitStatus::Committed) {
        return std::nullopt;
    }
    remove_old_backups(directory);
    return path;
}

BackupContent read_backup(const BackupFile& backup) {
    BackupContent content;
    std::optional<std::string> bytes =
        is_plain_file(backup.path) ? read_file_bytes(backup.path) : std::nullopt;
    if (!bytes) {
        return content;
    }
    if (!backup.proof) {
        content.status = BackupContent::Status::Unproven;
        return content;
    }
    if (proof_of(*bytes) != *backup.proof) {
        content.status = BackupContent::Status::Damaged;
        return content;
    }
    content.status = BackupContent::Status::Whole;
    content.bytes = std::move(*bytes);
    return content;
}

}  // namespace quorvi
