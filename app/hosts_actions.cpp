#include "app/hosts_actions.h"

#include <algorithm>
#include <system_error>

#include "hosts/entry_line.h"
#include "hosts/hosts_system.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

HostsActionStatus status_of(RewriteStatus status) {
    switch (status) {
        case RewriteStatus::Rewritten:
            break;
        case RewriteStatus::Utf16Refused:
            return HostsActionStatus::Utf16Refused;
        case RewriteStatus::InvalidAddress:
            return HostsActionStatus::InvalidAddress;
        case RewriteStatus::NoWritableDomain:
            return HostsActionStatus::NoWritableDomain;
    }
    return HostsActionStatus::Done;
}

HostsActionStatus status_of(WriteOutcome::Status status) {
    switch (status) {
        case WriteOutcome::Status::Written:
            break;
        case WriteOutcome::Status::BackupFailed:
            return HostsActionStatus::BackupFailed;
        case WriteOutcome::Status::WriteFailed:
            return HostsActionStatus::WriteFailed;
        case WriteOutcome::Status::ReadBackDiffers:
            return HostsActionStatus::ReadBackDiffers;
    }
    return HostsActionStatus::Done;
}

// Writes the new content and flushes the resolver's cache when the system's file changed.
void write(const HostsTarget& target, HostsActionResult& result) {
    WriteOutcome outcome =
        write_hosts_file(target.hosts, result.new_bytes, target.backup_directory);
    result.status = status_of(outcome.status);
    result.method = outcome.method;
    result.backup = std::move(outcome.backup);
    result.written = outcome.status == WriteOutcome::Status::Written;
    if (result.written && target.system_hosts) {
        result.flush = flush_dns_cache();
    }
}

HostsActionResult rewrite(const HostsTarget& target, const std::vector<std::string>& domains,
                          std::string_view address, RewriteMode mode, HostsActionOptions options) {
    HostsActionResult result;
    LoadedHosts loaded = load_hosts_file(target.hosts);
    if (loaded.status == LoadedHosts::Status::Unreadable) {
        result.status = HostsActionStatus::Unreadable;
        return result;
    }
    RewriteResult rewritten =
        rewrite_hosts({loaded.bytes, domains, address, mode, system_hosts_charset()});
    result.status = status_of(rewritten.status);
    result.skipped_domains = std::move(rewritten.skipped_domains);
    if (result.status != HostsActionStatus::Done) {
        return result;
    }
    result.new_bytes = std::move(rewritten.bytes);
    result.removed = std::move(rewritten.removed);
    result.added = std::move(rewritten.added);
    if (!options.dry_run) {
        write(target, result);
    }
    return result;
}

}  // namespace

HostsTarget HostsTarget::system() {
    return {system_hosts_path(), default_backup_directory(), true};
}

HostsTarget HostsTarget::at(const std::filesystem::path& hosts,
                            const std::filesystem::path& backup_directory) {
    HostsTarget target = system();
    if (!hosts.empty()) {
        std::error_code error;
        target.system_hosts = std::filesystem::equivalent(hosts, target.hosts, error);
        target.hosts = hosts;
    }
    if (!backup_directory.empty()) {
        target.backup_directory = backup_directory;
    }
    return target;
}

HostsActionResult apply_entry(const HostsTarget& target, const std::vector<std::string>& domains,
                              std::string_view address, HostsActionOptions options) {
    return rewrite(target, domains, address, RewriteMode::Apply, options);
}

HostsActionResult clean_entry(const HostsTarget& target, const std::vector<std::string>& domains,
                              HostsActionOptions options) {
    return rewrite(target, domains, {}, RewriteMode::Clean, options);
}

std::vector<BackupFile> hosts_backups(const HostsTarget& target) {
    return list_backups(target.backup_directory);
}

HostsActionResult restore_backup(const HostsTarget& target, std::string_view name) {
    HostsActionResult result;
    std::vector<BackupFile> backups = hosts_backups(target);
    auto found = std::find_if(backups.begin(), backups.end(),
                              [&](const BackupFile& backup) { return backup.name == name; });
    if (found == backups.end()) {
        result.status = HostsActionStatus::NoSuchBackup;
        return result;
    }
    std::optional<std::string> bytes = read_file_bytes(found->path);
    if (!bytes) {
        result.status = HostsActionStatus::BackupUnreadable;
        return result;
    }
    result.new_bytes = std::move(*bytes);
    write(target, result);
    return result;
}

std::optional<std::string> hosts_lines(const std::vector<std::string>& domains,
                                       std::string_view address) {
    return copy_text(domains, address);
}

}  // namespace quorvi
