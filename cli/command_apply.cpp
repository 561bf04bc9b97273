// apply ID ADDRESS: pins the entry's domain names to the address in the hosts file.
#include "cli/commands.h"
#include "cli/entry_id_option.h"
#include "cli/hosts_rewrite_command.h"

namespace quorvi::cli {

void add_apply_command(CLI::App& app, CliContext& context) {
    struct Arguments {
        std::int32_t id = 0;
        std::string address;
        HostsOptions hosts;
    };
    // The arguments live in a shared_ptr that the callback captures, so the values CLI11 parses
    // into outlive this function; the context is captured by reference and must outlive the app.
    auto arguments = std::make_shared<Arguments>();
    auto* command = app.add_subcommand("apply", "point the entry's domain names at one address");
    add_entry_id_argument(*command, arguments->id);
    // required() makes CLI11 reject the command without an address before the callback runs.
    command->add_option("ADDRESS", arguments->address, "the chosen IPv4 address")->required();
    add_hosts_file_options(*command, arguments->hosts);
    add_dry_run_option(*command, arguments->hosts);
    command->callback([&context, arguments] {
        run_hosts_rewrite(context, arguments->hosts, arguments->id, arguments->address,
                          RewriteMode::Apply);
    });
}

}  // namespace quorvi::cli
