/*
 * Resolves the hosts options to paths, using the system's when a field is empty. It also adds
 * those options to a command. Finally, it turns a command id into a catalogue entry, or into a
 * reported failure with the exit status set.
 */
#include "cli/hosts_command_options.h"

#include <ostream>
#include <system_error>

#include "hosts/hosts_system.h"
#include "support/file_io.h"
#include "text/interface_text.h"

namespace quorvi::cli {

std::filesystem::path HostsOptions::hosts_path() const {
    return hosts_file.empty() ? system_hosts_path() : path_from_utf8(hosts_file);
}

std::filesystem::path HostsOptions::backup_directory() const {
    return backup_dir.empty() ? default_backup_directory() : path_from_utf8(backup_dir);
}

bool HostsOptions::targets_system_hosts() const {
    if (hosts_file.empty()) {
        return true;
    }
    // An explicit path is compared as a file, so another spelling of the system file still counts.
    // The error_code overload returns false instead of throwing when either path is missing.
    std::error_code error;
    return std::filesystem::equivalent(hosts_path(), system_hosts_path(), error);
}

void add_hosts_file_options(CLI::App& command, HostsOptions& options) {
    command.add_option("--hosts-file", options.hosts_file,
                       "the hosts file to change (default: the system's)");
    command.add_option("--backup-dir", options.backup_dir,
                       "where copies of the hosts file are kept (default: the system's)");
}

void add_dry_run_option(CLI::App& command, HostsOptions& options) {
    command.add_flag("--dry-run", options.dry_run, "print the new hosts file instead of writing");
}

std::optional<GroupEntry> entry_or_report(CliContext& context, std::int32_t id) {
    const KeyValueReader* catalogue = context.catalogue();
    // Without a catalogue it returns nothing, and this function writes no message and sets no
    // status.
    if (!catalogue) {
        return std::nullopt;
    }
    EntryLookup lookup = find_entry(*catalogue, id);
    switch (lookup.status) {
        case EntryLookup::Status::Found:
            return std::move(lookup.entry);
        case EntryLookup::Status::NotFound:
            context.err << "No entry has the id " << id << ".\n";
            context.exit_status = kExitFailure;
            return std::nullopt;
        case EntryLookup::Status::DataException:
            context.err << kDataException << '\n';
            context.exit_status = kExitDataException;
            return std::nullopt;
    }
    // Reached only for a status value outside the three listed.
    return std::nullopt;
}

}  // namespace quorvi::cli
