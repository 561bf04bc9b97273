#include "hosts/hosts_file.h"

#include <chrono>
#include <fstream>
#include <system_error>
#include <vector>

#include "hosts/content_proof.h"
#include "hosts/hosts_backup.h"
#include "hosts/pending_file.h"
#include "hosts/write_journal.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

enum class HostsPresence { Regular, Missing, Unusable };

HostsPresence presence_of(const std::filesystem::path& hosts) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(hosts, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return HostsPresence::Missing;
    }
    if (error || !std::filesystem::is_regular_file(status)) {
        return HostsPresence::Unusable;
    }
    return HostsPresence::Regular;
}

// Read block by block: a hosts file of several megabytes need not be held twice.
std::optional<ContentProof> proof_of_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<char> block(1024 * 1024);
    ContentProofBuilder proof;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        proof.add(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad() || !in.eof()) {
        return std::nullopt;
    }
    return proof.proof();
}

// What the target of a rewrite in place holds: only content that is neither the old nor the new
// is a rewrite cut short. The old content may have gained a hand edit since; that is no tear.
enum class RewriteState { Old, New, Torn };

RewriteState state_of_rewrite(const std::filesystem::path& target,
                              const std::optional<ContentProof>& old_content,
                              std::string_view new_bytes) {
    if (file_holds(target, new_bytes)) {
        return RewriteState::New;
    }
    if (old_content && proof_of_file(target) == *old_content) {
        return RewriteState::Old;
    }
    return RewriteState::Torn;
}

bool same_file(const std::filesystem::path& first, const std::filesystem::path& second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

}  // namespace

LoadedHosts load_hosts_file(const std::filesystem::path& hosts) {
    switch (presence_of(hosts)) {
        case HostsPresence::Missing:
            return {LoadedHosts::Status::Missing, {}};
        case HostsPresence::Unusable:
            return {};
        case HostsPresence::Regular:
            break;
    }
    std::optional<std::string> bytes = read_file_bytes(hosts);
    if (!bytes) {
        return {};
    }
    return {LoadedHosts::Status::Loaded, std::move(*bytes)};
}

WriteOutcome write_hosts_file(const std::filesystem::path& hosts, std::string_view bytes,
                              const std::filesystem::path& backup_directory,
                              const FileStore& store) {
    WriteOutcome outcome;
    HostsPresence presence = presence_of(hosts);
    if (presence == HostsPresence::Unusable) {
        outcome.status = WriteOutcome::Status::BackupFailed;
        return outcome;
    }
    if (presence == HostsPresence::Regular) {
        // Copied file to file: the old content need not be held in memory, even for a hosts file
        // of several megabytes.
        outcome.backup =
            save_backup_of_file(backup_directory, hosts, std::chrono::system_clock::now());
        if (!outcome.backup) {
            outcome.status = WriteOutcome::Status::BackupFailed;
            return outcome;
        }
    }

    SavedAttributes attributes = clear_write_blocking_attributes(hosts);
    bool written = false;
    switch (store.replace(hosts, bytes)) {
        case ReplaceStatus::Replaced:
            outcome.method = WriteOutcome::Method::AtomicReplace;
            written = true;
            break;
        case ReplaceStatus::Busy: {
            outcome.method = WriteOutcome::Method::InPlace;
            std::optional<ContentProof> old_content =
                outcome.backup ? proof_of_file(hosts) : std::nullopt;
            if (!old_content || !write_journal(backup_directory, hosts, *old_content, bytes)) {
                break;
            }
            written = store.write_in_place(hosts, bytes);
            if (!written) {
                // A rewrite in place can stop halfway; put the old content back.
                std::optional<std::string> old_bytes = read_file_bytes(*outcome.backup);
                if (old_bytes) {
                    store.write_in_place(hosts, *old_bytes);
                }
            }
            // The journal stays only for a file this run left cut, which the next run then
            // finishes. Left for a file that still holds its old content, it would roll a change
            // reported as not made over whatever the user writes into the file next.
            if (written || state_of_rewrite(hosts, old_content, bytes) != RewriteState::Torn) {
                drop_journal(backup_directory);
            }
            break;
        }
        case ReplaceStatus::Failed:
            break;
    }
    restore_attributes(hosts, attributes);
    if (!written) {
        outcome.status = WriteOutcome::Status::WriteFailed;
        return outcome;
    }

    // Security software may put the old file back behind the writer's back.
    outcome.status = file_holds(hosts, bytes) ? WriteOutcome::Status::Written
                                              : WriteOutcome::Status::ReadBackDiffers;
    return outcome;
}

Recovery finish_interrupted_writes(const std::filesystem::path& hosts,
                                   const std::filesystem::path& backup_directory,
                                   const FileStore& store) {
    JournalRead read = read_journal(backup_directory);
    const Journal& journal = read.journal;
    // Another hosts file's journal, kept in a shared backup folder, is left to the runs that hold
    // that file's lock.
    if (read.status == JournalRead::Status::Found && !same_file(journal.target, hosts) &&
        presence_of(journal.target) != HostsPresence::Missing) {
        read.status = JournalRead::Status::None;
    }
    if (read.status == JournalRead::Status::Found &&
        presence_of(journal.target) == HostsPresence::Regular &&
        state_of_rewrite(journal.target, journal.old_content, journal.bytes) ==
            RewriteState::Torn) {
        // What the file holds is kept first: an older version's journal, which recorded no old
        // content, cannot tell a tear from a hand edit.
        if (!save_backup_of_file(backup_directory, journal.target,
                                 std::chrono::system_clock::now())) {
            return Recovery::Unfinished;
        }
        SavedAttributes attributes = clear_write_blocking_attributes(journal.target);
        bool finished = store.write_in_place(journal.target, journal.bytes);
        restore_attributes(journal.target, attributes);
        if (!finished) {
            return Recovery::Unfinished;
        }
    }
    // A damaged journal cannot be rolled forward; it only ever appears whole, so it is not ours.
    if (read.status != JournalRead::Status::None) {
        drop_journal(backup_directory);
    }
    std::filesystem::path hosts_directory = resolve_links(hosts).parent_path();
    remove_stale_pending_files(hosts_directory.empty() ? "." : hosts_directory);
    remove_stale_pending_files(backup_directory);
    return Recovery::Clean;
}

}  // namespace quorvi
