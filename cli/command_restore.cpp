// restore [NAME]: lists the backups of the hosts file, or puts one of them back.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

#include "app/hosts_messages.h"
#include "cli/commands.h"
#include "cli/hosts_command_options.h"
#include "hosts/dns_flush.h"
#include "hosts/hosts_backup.h"
#include "hosts/hosts_file.h"
#include "support/file_io.h"

namespace quorvi::cli {

namespace {

void list(CliContext& context, const std::vector<BackupFile>& backups) {
    if (context.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const BackupFile& backup : backups) {
            rows.push_back({{"name", backup.name}, {"size", backup.size}});
        }
        context.out << rows.dump(2) << '\n';
        return;
    }
    for (const BackupFile& backup : backups) {
        context.out << backup.name << "  " << backup.size << '\n';
    }
}

void restore(CliContext& context, const HostsOptions& options,
             const std::vector<BackupFile>& backups, const std::string& name) {
    Language language = context.language();
    // Only a name from the list is taken, so no path can reach outside the backup directory.
    auto found = std::find_if(backups.begin(), backups.end(),
                              [&](const BackupFile& backup) { return backup.name == name; });
    if (found == backups.end()) {
        context.err << kNoBackupMessage.in(language) << name << '\n';
        context.exit_status = kExitFailure;
        return;
    }
    std::optional<std::string> bytes = read_file_bytes(found->path);
    WriteOutcome outcome;
    if (bytes) {
        outcome = write_hosts_file(options.hosts_path(), *bytes, options.backup_directory());
    }
    if (outcome.status != WriteOutcome::Status::Written) {
        context.err << kRestoreFailedMessage.in(language) << name << '\n';
        context.exit_status = kExitFailure;
        return;
    }
    if (options.targets_system_hosts()) {
        flush_dns_cache();
    }
    context.out << kRestoredMessage.in(language) << name << '\n';
}

}  // namespace

void add_restore_command(CLI::App& app, CliContext& context) {
    struct Arguments {
        std::string name;
        HostsOptions hosts;
    };
    auto arguments = std::make_shared<Arguments>();
    auto* command = app.add_subcommand(
        "restore", "list the backups of the hosts file, or put the one named back");
    command->add_option("NAME", arguments->name, "the backup to restore, as listed");
    add_hosts_file_options(*command, arguments->hosts);
    command->callback([&context, arguments] {
        std::vector<BackupFile> backups = list_backups(arguments->hosts.backup_directory());
        if (arguments->name.empty()) {
            list(context, backups);
        } else {
            restore(context, arguments->hosts, backups, arguments->name);
        }
    });
}

}  // namespace quorvi::cli
