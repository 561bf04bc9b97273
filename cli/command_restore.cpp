// restore [NAME]: lists the backups of the hosts file, or puts one of them back.
#include <ostream>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json_output.h"

namespace quorvi::cli {

namespace {

// The original comes first and says so; the rest are newest first.
void list(CliContext& context, const std::vector<BackupFile>& backups) {
    // In JSON rows the original backup is marked with a boolean; in text output its line gets "
    // original" appended.
    if (context.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const BackupFile& backup : backups) {
            rows.push_back({{"name", backup.name},
                            {"size", backup.size},
                            {"original", backup.kind == BackupKind::Original}});
        }
        context.out << json_text(rows);
        return;
    }
    for (const BackupFile& backup : backups) {
        context.out << backup.name << "  " << backup.size
                    << (backup.kind == BackupKind::Original ? "  original" : "") << '\n';
    }
}

// restore_backup works on the hosts target from context. The message is built the same way
// whatever the result, then goes either to fail() or to out.
void restore(CliContext& context, const std::string& name) {
    HostsActionResult result = restore_backup(context.hosts_target(), name);
    std::string message = context.messages().hosts_action(HostsAction::Restore, result, name);
    if (result.status != HostsActionStatus::Done) {
        return context.fail(message);
    }
    context.out << message << '\n';
}

}  // namespace

void add_restore_command(CLI::App& app, CliContext& context) {
    auto name = std::make_shared<std::string>();
    auto* command = app.add_subcommand(
        "restore", "list the backups of the hosts file, or put the one named back");
    command->add_option("NAME", *name, "the backup to restore, as listed");
    // The options are bound to context.command, so --hosts-file and --backup-dir can also come
    // before "restore".
    add_hosts_file_options(*command, context.command);
    command->callback([&context, name] {
        // NAME is optional, so an empty string means none was given and the backups are listed;
        // any other value is restored.
        if (name->empty()) {
            list(context, hosts_backups(context.hosts_target()));
        } else {
            restore(context, *name);
        }
    });
}

}  // namespace quorvi::cli
