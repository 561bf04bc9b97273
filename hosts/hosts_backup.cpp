#include "hosts/hosts_backup.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "hosts/file_store.h"
#include "hosts/pending_file.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;

int rank_of(BackupKind kind) {
    switch (kind) {
        case BackupKind::Original:
            return 0;
        case BackupKind::Numbered:
            return 1;
        case BackupKind::OlderVersion:
            break;
    }
    return 2;
}

// The original first, then by sequence, then by name (the time in an older version's names);
// newest first within each.
bool listed_before(const BackupFile& a, const BackupFile& b) {
    if (a.kind != b.kind) {
        return rank_of(a.kind) < rank_of(b.kind);
    }
    if (a.sequence != b.sequence) {
        return a.sequence > b.sequence;
    }
    return a.name > b.name;
}

// The backup that holds the file's latest content: its highest numbered one, else its original.
const BackupFile* newest_of_file(const std::vector<BackupFile>& listed) {
    const BackupFile* newest = nullptr;
    for (const BackupFile& backup : listed) {
        if (backup.kind == BackupKind::Numbered) {
            return &backup;
        }
        if (backup.kind == BackupKind::Original && !newest) {
            newest = &backup;
        }
    }
    return newest;
}

std::uint64_t highest_sequence(const std::vector<BackupFile>& listed) {
    std::uint64_t highest = 0;
    for (const BackupFile& backup : listed) {
        highest = std::max(highest, backup.sequence);
    }
    return highest;
}

bool has_backup_of_file(const std::vector<BackupFile>& listed) {
    return std::any_of(listed.begin(), listed.end(), [](const BackupFile& backup) {
        return backup.kind != BackupKind::OlderVersion;
    });
}

// Whether `backup` holds byte for byte what `source` holds, and that content has the length and
// checksum in the backup's name: a backup changed since it was made is never taken for a copy.
bool holds_content_of(const BackupFile& backup, const std::filesystem::path& source) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(source, error);
    if (error || !backup.proof || size != backup.proof->size || !is_plain_file(backup.path)) {
        return false;
    }
    std::ifstream source_in(source, std::ios::binary);
    std::ifstream backup_in(backup.path, std::ios::binary);
    if (!source_in || !backup_in) {
        return false;
    }
    std::vector<char> source_block(kBlockSize);
    std::vector<char> backup_block(kBlockSize);
    ContentProofBuilder proof;
    do {
        source_in.read(source_block.data(), static_cast<std::streamsize>(kBlockSize));
        backup_in.read(backup_block.data(), static_cast<std::streamsize>(kBlockSize));
        std::string_view source_piece(source_block.data(),
                                      static_cast<std::size_t>(source_in.gcount()));
        std::string_view backup_piece(backup_block.data(),
                                      static_cast<std::size_t>(backup_in.gcount()));
        if (source_piece != backup_piece) {
            return false;
        }
        proof.add(backup_piece);
    } while (source_in && backup_in);
    return !source_in.bad() && !backup_in.bad() && source_in.eof() && backup_in.eof() &&
           proof.proof() == *backup.proof;
}

// Copies `source` into `copy`, returning the proof of what was copied.
std::optional<ContentProof> copy_into(PendingFile& copy, const std::filesystem::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<char> block(kBlockSize);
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

// Whether two backups hold the same bytes: same length and checksum, then compared byte by byte.
bool same_content(const BackupFile& newer, const BackupFile& older) {
    return newer.proof && older.proof && *newer.proof == *older.proof &&
           holds_content_of(older, newer.path);
}

// Keeps the original and the newest kBackupsKept distinct states of the rest in listing order,
// so that an older version's backups, older than any numbered one, go first. A backup holding
// what a newer kept one holds goes too: applies that switch between two addresses would
// otherwise fill every place with those two states and push out a hand edit made before them.
void remove_old_backups(const std::filesystem::path& directory, const std::filesystem::path& source,
                        const std::string& just_made) {
    std::vector<BackupFile> kept;
    std::size_t position = 0;
    for (const BackupFile& backup : list_backups(directory, source)) {
        bool original = backup.kind == BackupKind::Original;
        bool keep = original || backup.name == just_made ||
                    (position < kBackupsKept &&
                     std::none_of(kept.begin(), kept.end(), [&](const BackupFile& other) {
                         return same_content(other, backup);
                     }));
        if (!keep) {
            std::error_code ignored;
            std::filesystem::remove(backup.path, ignored);
            continue;
        }
        if (!original) {
            ++position;
        }
        kept.push_back(backup);
    }
}

}  // namespace

std::vector<BackupFile> list_backups(const std::filesystem::path& directory,
                                     const std::filesystem::path& source) {
    std::string file_key = backup_file_key(source);
    std::vector<BackupFile> backups;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
        std::string name = path_to_utf8(item.path().filename());
        std::optional<BackupName> parsed = parse_backup_name(name);
        if (!parsed || (parsed->kind != BackupKind::OlderVersion && parsed->file_key != file_key) ||
            !is_plain_file(item.path())) {
            continue;
        }
        std::error_code size_error;
        std::uintmax_t size = std::filesystem::file_size(item.path(), size_error);
        backups.push_back({item.path(), name, size_error ? 0 : size, parsed->proof, parsed->kind,
                           parsed->sequence});
    }
    std::sort(backups.begin(), backups.end(), listed_before);
    return backups;
}

std::optional<std::filesystem::path> save_backup_of_file(
    const std::filesystem::path& directory, const std::filesystem::path& source,
    std::chrono::system_clock::time_point now) {
    if (prepare_private_directory(directory) != PrivateDirectory::Ready) {
        return std::nullopt;
    }
    std::vector<BackupFile> listed = list_backups(directory, source);
    if (const BackupFile* newest = newest_of_file(listed);
        newest && holds_content_of(*newest, source)) {
        return newest->path;
    }
    std::optional<PendingFile> copy = PendingFile::create(directory);
    if (!copy) {
        return std::nullopt;
    }
    std::optional<ContentProof> proof = copy_into(*copy, source);
    if (!proof) {
        return std::nullopt;
    }
    std::string file_key = backup_file_key(source);
    std::string name =
        has_backup_of_file(listed)
            ? numbered_backup_name(file_key, highest_sequence(listed) + 1, now, *proof)
            : original_backup_name(file_key, now, *proof);
    std::filesystem::path path = directory / path_from_utf8(name);
    if (copy->commit(path) != CommitStatus::Committed) {
        return std::nullopt;
    }
    remove_old_backups(directory, source, name);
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
