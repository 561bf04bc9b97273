#include "hosts/hosts_file.h"

#include <chrono>
#include <system_error>

#include "hosts/hosts_backup.h"
#include "support/file_io.h"

namespace quorvi {

LoadedHosts load_hosts_file(const std::filesystem::path& hosts) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(hosts, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {LoadedHosts::Status::Missing, {}};
    }
    if (error || !std::filesystem::is_regular_file(status)) {
        return {};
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
    LoadedHosts current = load_hosts_file(hosts);
    if (current.status == LoadedHosts::Status::Unreadable) {
        outcome.status = WriteOutcome::Status::BackupFailed;
        return outcome;
    }
    if (current.status == LoadedHosts::Status::Loaded) {
        outcome.backup =
            save_backup(backup_directory, current.bytes, std::chrono::system_clock::now());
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
            if (current.status != LoadedHosts::Status::Loaded) {
                break;
            }
            written = store.write_in_place(hosts, bytes);
            if (!written) {
                // A rewrite in place can stop halfway; put the old content back as far as we can.
                store.write_in_place(hosts, current.bytes);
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
    std::optional<std::string> read_back = read_file_bytes(hosts);
    outcome.status = read_back && *read_back == bytes ? WriteOutcome::Status::Written
                                                      : WriteOutcome::Status::ReadBackDiffers;
    return outcome;
}

}  // namespace quorvi
