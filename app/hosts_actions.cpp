/*
 * Carries out an entry's hosts-file actions. apply_entry parses the typed address once, and
 * clean_entry passes none. Both go through rewrite, which in a dry run only computes the new
 * content. Otherwise rewrite gives locked_change a step that reads, rewrites, writes and may
 * update the pin record; restore_backup gives it a step that writes a proven backup's bytes.
 * locked_change keeps a fixed order: private backup folder, write lock, recovery of interrupted
 * writes, the change, then, after the lock, a DNS flush if the system's file was written.
 */
#include "app/hosts_actions.h"

#include <algorithm>
#include <system_error>

#include "app/pins.h"
#include "hosts/entry_line.h"
#include "hosts/hosts_system.h"
#include "hosts/program_start.h"
#include "support/file_io.h"
#include "support/ip_address.h"

namespace quorvi {

namespace {

// Each status_of overload maps its library's success value to Done and each failure to its own
// HostsActionStatus. A value outside the switch also ends as Done.
HostsActionStatus status_of(RewriteStatus status) {
    switch (status) {
        case RewriteStatus::Rewritten:
            break;
        case RewriteStatus::Utf16Refused:
            return HostsActionStatus::Utf16Refused;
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

HostsActionStatus status_of(BackupContent::Status status) {
    switch (status) {
        case BackupContent::Status::Whole:
            break;
        case BackupContent::Status::Unproven:
            return HostsActionStatus::BackupUnproven;
        case BackupContent::Status::Damaged:
            return HostsActionStatus::BackupDamaged;
        case BackupContent::Status::Unreadable:
            return HostsActionStatus::BackupUnreadable;
    }
    return HostsActionStatus::Done;
}

// Writes the new content, leaving the DNS flush for after the lock is let go.
void write(const HostsTarget& target, HostsActionResult& result) {
    // written is true only for Written. A ReadBackDiffers outcome still records the backup and
    // method but leaves written false, so neither a flush nor a pin record follows.
    WriteOutcome outcome =
        write_hosts_file(target.hosts, result.new_bytes, target.backup_directory);
    result.status = status_of(outcome.status);
    result.method = outcome.method;
    result.backup = std::move(outcome.backup);
    result.written = outcome.status == WriteOutcome::Status::Written;
}

// Runs `change` (read, rewrite, write) holding the write lock of the hosts file, after clearing
// up what a killed run left, then flushes the resolver's cache when the system's file changed.
// Every writer of one hosts file takes its turn, whatever backup folder it uses, so no change
// is lost.
template <typename Change>
HostsActionResult locked_change(const HostsTarget& target, const HostsActionOptions& options,
                                Change change) {
    HostsActionResult result;
    result.backup_directory = target.backup_directory;
    // The folder is checked before the lock is taken. A folder others could write to, or one that
    // cannot be made, stops the action before the hosts file is even read.
    result.backup_folder = prepare_private_directory(target.backup_directory);
    switch (result.backup_folder) {
        case PrivateDirectory::Ready:
            break;
        case PrivateDirectory::OtherOwner:
        case PrivateDirectory::OthersCanWrite:
            result.status = HostsActionStatus::BackupFolderNotPrivate;
            return result;
        case PrivateDirectory::CannotCreate:
        case PrivateDirectory::NotADirectory:
            result.status = HostsActionStatus::BackupFailed;
            return result;
    }
    {
        // Closing this block releases the lock. A lock that fails for any reason other than the
        // wait running out is reported as BackupFailed.
        WriteLock lock = WriteLock::acquire(target.hosts, options.lock_wait);
        switch (lock.status()) {
            case WriteLock::Status::Held:
                break;
            case WriteLock::Status::TimedOut:
                result.status = HostsActionStatus::WriteLockBusy;
                return result;
            case WriteLock::Status::Failed:
                result.status = HostsActionStatus::BackupFailed;
                return result;
        }
        // Recovery runs under the lock, so no other writer can be mid-write. A rewrite a killed
        // run left that cannot be finished blocks any new write over it.
        if (finish_interrupted_writes(target.hosts, target.backup_directory) ==
            Recovery::Unfinished) {
            result.status = HostsActionStatus::InterruptedWriteUnfinished;
            return result;
        }
        change(result);
    }
    // A target HostsTarget::at judged not to be the system's file is written without a flush, and
    // flush stays empty.
    if (result.written && target.system_hosts) {
        result.flush = flush_dns_cache();
    }
    return result;
}

// Reads the hosts file and computes its new content; false when there is nothing to write.
bool rewrite_content(const HostsTarget& target, const std::vector<std::string>& domains,
                     const std::optional<IpAddress>& address, HostsActionResult& result) {
    LoadedHosts loaded = load_hosts_file(target.hosts);
    if (loaded.status == LoadedHosts::Status::Unreadable) {
        result.status = HostsActionStatus::Unreadable;
        return false;
    }
    // With no address, IpAddress{} only fills the field; the missing address is what selects Clean
    // mode.
    RewriteResult rewritten =
        rewrite_hosts({loaded.bytes, domains, address.value_or(IpAddress{}),
                       address ? RewriteMode::Apply : RewriteMode::Clean, system_hosts_charset()});
    result.status = status_of(rewritten.status);
    result.skipped_domains = std::move(rewritten.skipped_domains);
    // skipped_domains is filled before this check, so a NoWritableDomain result still lists the
    // refused names.
    if (result.status != HostsActionStatus::Done) {
        return false;
    }
    result.new_bytes = std::move(rewritten.bytes);
    result.removed = std::move(rewritten.removed);
    result.added = std::move(rewritten.added);
    return true;
}

// Apply with an address, clean without one.
HostsActionResult rewrite(const HostsTarget& target, const std::vector<std::string>& domains,
                          const std::optional<IpAddress>& address, HostsActionOptions options) {
    // A dry run takes no lock, runs no recovery and writes nothing. new_bytes, removed and added
    // show what would be written, or status says why nothing would be.
    if (options.dry_run) {
        HostsActionResult result;
        rewrite_content(target, domains, address, result);
        return result;
    }
    return locked_change(target, options, [&](HostsActionResult& result) {
        if (rewrite_content(target, domains, address, result)) {
            write(target, result);
            // The pin record changes only after a successful write, still under the same lock,
            // stamped with the current wall-clock time.
            if (result.written && options.pin) {
                result.pin_record = update_pin_record(target, *options.pin, domains, address,
                                                      std::chrono::system_clock::now());
            }
        }
    });
}

}  // namespace

HostsTarget HostsTarget::system() {
    return {system_hosts_path(), default_backup_directory(), true};
}

// This starts from the system target, so an empty path keeps the system's. The equivalent check
// must run before target.hosts is replaced. An error, such as a missing file, makes it false, so
// no flush follows a write there.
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
    // The one place the typed text becomes an address; everything below takes it parsed.
    std::optional<IpAddress> parsed = parse_ip_address(address);
    // An address parse_ip_address rejects returns InvalidAddress at once, before any folder check
    // or lock.
    if (!parsed) {
        HostsActionResult result;
        result.status = HostsActionStatus::InvalidAddress;
        return result;
    }
    return rewrite(target, domains, parsed, options);
}

HostsActionResult clean_entry(const HostsTarget& target, const std::vector<std::string>& domains,
                              HostsActionOptions options) {
    return rewrite(target, domains, std::nullopt, options);
}

std::vector<BackupFile> hosts_backups(const HostsTarget& target) {
    return list_backups(target.backup_directory, target.hosts);
}

HostsActionResult restore_backup(const HostsTarget& target, std::string_view name,
                                 HostsActionOptions options) {
    return locked_change(target, options, [&](HostsActionResult& result) {
        // The backups are listed again under the lock and the name is matched exactly. A name that
        // has gone since the caller's listing gives NoSuchBackup.
        std::vector<BackupFile> backups = hosts_backups(target);
        auto found = std::find_if(backups.begin(), backups.end(),
                                  [&](const BackupFile& backup) { return backup.name == name; });
        if (found == backups.end()) {
            result.status = HostsActionStatus::NoSuchBackup;
            return;
        }
        BackupContent content = read_backup(*found);
        result.status = status_of(content.status);
        // Only a Whole backup maps to Done, so an unproven, damaged or unreadable backup stops the
        // step before write.
        if (result.status != HostsActionStatus::Done) {
            return;
        }
        result.new_bytes = std::move(content.bytes);
        write(target, result);
    });
}

#ifdef _WIN32
bool edit_hosts_file(const HostsTarget& target) {
    return open_in_notepad(target.hosts);
}
#endif

// Builds the clipboard text with copy_text without touching the hosts file; an unparsable address
// yields nothing.
std::optional<std::string> hosts_lines(const std::vector<std::string>& domains,
                                       std::string_view address) {
    std::optional<IpAddress> parsed = parse_ip_address(address);
    if (!parsed) {
        return std::nullopt;
    }
    return copy_text(domains, *parsed);
}

}  // namespace quorvi
