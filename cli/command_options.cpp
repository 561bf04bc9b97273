/*
 * Builds the options that single commands take and lets a user type them before the command's name
 * as well as after it. Each small factory adds one option bound to a field of a shared
 * CommandOptions. The add_* functions attach groups of these options to a command.
 * accept_command_options_before_commands adds a second, hidden copy of each option to the
 * top-level app, bound to the same fields, so either copy fills one value. A parse-complete
 * callback then rejects a top-level copy that was given before a command outside its list. The
 * CommandOptions object must outlive parsing, because every option holds a reference into it.
 */
#include "cli/command_options.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace quorvi::cli {

namespace {

CLI::Option* hosts_file_option(CLI::App& app, CommandOptions& options) {
    return app.add_option("--hosts-file", options.hosts_file,
                          "the hosts file to change (default: the system's)");
}

CLI::Option* backup_dir_option(CLI::App& app, CommandOptions& options) {
    return app.add_option("--backup-dir", options.backup_dir,
                          "where copies of the hosts file are kept (default: the system's)");
}

CLI::Option* dry_run_option(CLI::App& app, CommandOptions& options) {
    return app.add_flag("--dry-run", options.dry_run,
                        "print the new hosts file instead of writing");
}

CLI::Option* mode_option(CLI::App& app, CommandOptions& options) {
    // check and transform use the same case-insensitive IsMember list, so any casing is accepted
    // and the stored value takes the list's spelling; for example "TCP" becomes "tcp".
    return app.add_option("--mode", options.mode, "tcp (connect time) or icmp (echo)")
        ->check(CLI::IsMember({"tcp", "icmp"}, CLI::ignore_case))
        ->transform(CLI::IsMember({"tcp", "icmp"}, CLI::ignore_case));
}

CLI::Option* port_option(CLI::App& app, CommandOptions& options) {
    return app.add_option("--port", options.port, "TCP port (default: the entry's)");
}

CLI::Option* no_identity_option(CLI::App& app, CommandOptions& options) {
    return app.add_flag("--no-identity", options.no_identity,
                        "skip the test of whether each address serves the entry's names");
}

CLI::Option* as_backup_option(CLI::App& app, CommandOptions& options) {
    return app.add_flag("--as-backup", options.as_backup,
                        "the catalogue is served from the backup address (LF line ends allowed)");
}

// Pairs a hidden top-level option with the names of the commands that accept it.
struct LeadingOption {
    CLI::Option* option;
    std::vector<std::string_view> commands;  // the commands that take it
};

}  // namespace

void add_hosts_file_options(CLI::App& command, CommandOptions& options) {
    hosts_file_option(command, options);
    backup_dir_option(command, options);
}

void add_dry_run_option(CLI::App& command, CommandOptions& options) {
    dry_run_option(command, options);
}

void add_check_options(CLI::App& command, CommandOptions& options) {
    mode_option(command, options);
    port_option(command, options);
    no_identity_option(command, options);
}

void add_lint_options(CLI::App& command, CommandOptions& options) {
    as_backup_option(command, options);
}

void accept_command_options_before_commands(CLI::App& app, CommandOptions& options) {
    // Bound to the same fields as the commands' own options, so either place fills them.
    std::vector<LeadingOption> leading = {
        {hosts_file_option(app, options), {"apply", "clean", "restore", "status"}},
        {backup_dir_option(app, options), {"apply", "clean", "restore", "status"}},
        {dry_run_option(app, options), {"apply", "clean"}},
        {mode_option(app, options), {"check"}},
        {port_option(app, options), {"check"}},
        {no_identity_option(app, options), {"check"}},
        {as_backup_option(app, options), {"lint"}},
    };
    for (LeadingOption& option : leading) {
        // The empty group name hides the option from the top-level help.
        option.option->group("");  // listed under the commands that take them
    }
    // leading is copied into the callback, which runs after parsing. app is captured by reference,
    // so it has to outlive parsing.
    app.parse_complete_callback([&app, leading] {
        std::vector<CLI::App*> chosen = app.get_subcommands();
        // Only the first chosen subcommand counts. With no subcommand the name is empty, so any
        // leading option that was given fails the check.
        std::string command = chosen.empty() ? std::string() : chosen.front()->get_name();
        for (const LeadingOption& option : leading) {
            bool taken = std::find(option.commands.begin(), option.commands.end(), command) !=
                         option.commands.end();
            if (option.option->count() > 0 && !taken) {
                // Throwing a CLI::ValidationError from the callback hands the refusal to CLI11's
                // own error handling.
                throw CLI::ValidationError(option.option->get_name(),
                                           "not an option of the command " + command);
            }
        }
    });
}

}  // namespace quorvi::cli
