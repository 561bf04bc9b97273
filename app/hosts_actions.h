#pragma once
// The hosts actions of an entry: apply (pin its domain names to one address), clean (take them
// out again) and restore a backup, each holding the write lock of the hosts file from reading
// the file to writing it, with a backup first, a safe write with read-back, and a DNS flush when
// the system's own hosts file changed.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/dns_flush.h"
#include "hosts/hosts_backup.h"
#include "hosts/hosts_file.h"
#include "hosts/hosts_rewrite.h"
#include "hosts/pin_record.h"
#include "hosts/write_lock.h"

namespace quorvi {

struct HostsTarget {
    std::filesystem::path hosts;
    std::filesystem::path backup_directory;
    bool system_hosts = true;  // the file the system resolver reads: a change is flushed

    // The system's hosts file and backup directory.
    static HostsTarget system();
    // A given file and backup directory; an empty one stands for the system's.
    static HostsTarget at(const std::filesystem::path& hosts,
                          const std::filesystem::path& backup_directory);
};

enum class HostsActionStatus {
    Done,
    Unreadable,              // the hosts file cannot be opened
    Utf16Refused,            // a UTF-16 hosts file is left alone
    InvalidAddress,          // apply: not an IPv4 or IPv6 address (parse_ip_address)
    NoWritableDomain,        // apply: no domain name of the entry may be written
    BackupFailed,            // nothing written: no backup of the current content could be made
    WriteFailed,             // the file keeps its old content
    ReadBackDiffers,         // written, but the file then held something else
    NoSuchBackup,            // restore: no backup has that name
    BackupUnreadable,        // restore: the backup cannot be read
    BackupUnproven,          // restore: an older version's backup, without length and checksum
    BackupDamaged,           // restore: the backup differs from its recorded length and checksum
    BackupFolderNotPrivate,  // nothing written: others could plant a backup there
    WriteLockBusy,           // nothing written: another run kept writing for the whole wait
    InterruptedWriteUnfinished,  // nothing written: a killed run's rewrite could not be finished
};

struct HostsActionResult {
    HostsActionStatus status = HostsActionStatus::Done;
    std::string new_bytes;                     // the file content written (or, dry, to write)
    std::vector<std::string> removed;          // lines taken out or shortened, as they were
    std::vector<std::string> added;            // shortened lines and new entry lines
    std::vector<std::string> skipped_domains;  // names of the entry that may not be written
    bool written = false;
    WriteOutcome::Method method = WriteOutcome::Method::None;
    std::optional<std::filesystem::path> backup;  // the copy of the previous content
    std::optional<DnsFlushOutcome> flush;         // nothing: no flush was due
    std::filesystem::path backup_directory;       // the folder of the backups and the journal
    PrivateDirectory backup_folder = PrivateDirectory::Ready;  // why it is not private
    // What became of the pins record after a write; nothing when no pin was to be recorded.
    std::optional<PinRecordChange> pin_record;
};

struct HostsActionOptions {
    bool dry_run = false;  // compute the new content, write nothing (and take no lock)
    std::chrono::milliseconds lock_wait = kDefaultWriteLockWait;
    // Apply records the entry's pin, clean forgets it (in the backup folder, under the lock).
    std::optional<PinnedEntry> pin;
};

HostsActionResult apply_entry(const HostsTarget& target, const std::vector<std::string>& domains,
                              std::string_view address, HostsActionOptions options = {});

HostsActionResult clean_entry(const HostsTarget& target, const std::vector<std::string>& domains,
                              HostsActionOptions options = {});

// The backups of the target's hosts file: its original first, then the others newest first.
std::vector<BackupFile> hosts_backups(const HostsTarget& target);

// Puts the backup of that name (as listed) back once its content is proved whole; only a listed
// name is taken, so no path can reach outside the backup directory.
HostsActionResult restore_backup(const HostsTarget& target, std::string_view name,
                                 HostsActionOptions options = {});

#ifdef _WIN32
// Opens the target's hosts file in the system's Notepad, creating a missing one holding
// "127.0.0.1 localhost" first. False when Notepad could not be started.
bool edit_hosts_file(const HostsTarget& target);
#endif

// The entry lines for the clipboard; nothing when the address is not an IPv4 or IPv6 address.
std::optional<std::string> hosts_lines(const std::vector<std::string>& domains,
                                       std::string_view address);

}  // namespace quorvi
