#include "hosts/hosts_file.h"

#include <chrono>
#include <system_error>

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
        case ReplaceStatus::Busy:
            outcome.method = WriteOutcome::Method::InPlace;
            if (!outcome.backup || !write_journal(backup_directory, hosts, bytes)) {
                break;
            }
            written = store.write_in_place(hosts, bytes);
            if (written) {
                drop_journal(backup_directory);
                break;
            }
            // A rewrite in place can stop halfway; put the old content back. Should that fail
            // too, the journal stays, and the next run finishes the rewrite rather than leave
            // the file cut.
            if (std::optional<std::string> old_bytes = read_file_bytes(*outcome.backup);
                old_bytes && store.write_in_place(hosts, *old_bytes)) {
                drop_journal(backup_directory);
            }
            break;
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
    if (read.status == JournalRead::Status::Found &&
        presence_of(read.journal.target) == HostsPresence::Regular &&
        !file_holds(read.journal.target, read.journal.bytes)) {
        const std::filesystem::path& target = read.journal.target;
        SavedAttributes attributes = clear_write_blocking_attributes(target);
        bool finished = store.write_in_place(target, read.journal.bytes);
        restore_attributes(target, attributes);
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
