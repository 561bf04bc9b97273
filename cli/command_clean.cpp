// clean ID: removes the entry's domain names from the hosts file.
#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/hosts_rewrite_command.h"

namespace quorvi::cli {

// Registers "clean" with its own HostsOptions and dry-run flag. The Arguments live in a shared_ptr
// that the callback copies, so the bound fields stay alive after this function returns, until
// CLI11 parses and runs the command.
void add_clean_command(CLI::App& app, CliContext& context) {
    struct Arguments {
        std::int32_t id = 0;
        HostsOptions hosts;
    };
    auto arguments = std::make_shared<Arguments>();
    auto* command = app.add_subcommand("clean", "remove the entry's lines from the hosts file");
    add_entry_id_argument(*command, arguments->id);
    add_hosts_file_options(*command, arguments->hosts);
    add_dry_run_option(*command, arguments->hosts);
    command->callback([&context, arguments] {
        // The address is passed as an empty string together with RewriteMode::Clean, because
        // cleaning removes the entry's lines instead of pinning them to an address.
        run_hosts_rewrite(context, arguments->hosts, arguments->id, "", RewriteMode::Clean);
    });
}

}  // namespace quorvi::cli
