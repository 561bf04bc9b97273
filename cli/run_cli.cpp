/*
 * Builds the parser with the global options and every command, parses the UTF-8 arguments, and
 * returns an exit status. Commands run as parse callbacks and record their result in the context's
 * exit status, which is returned after a successful parse. run_cli wraps both streams in terminal
 * escaping and opens a network session before parsing. It also turns any exception from a command
 * into a failure report.
 */
#include "cli/run_cli.h"

#include <exception>
#include <iostream>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "support/network_session.h"

namespace quorvi::cli {

namespace {

int parse_and_run(const std::vector<std::string>& arguments, CliContext& context) {
    CLI::App app{
        "Quorvi Hosts Editor, command line: pins a service's domain names to one chosen "
        "address in the hosts file."};
    app.name("quorvi-hosts");
    // No command, or more than one, makes parsing fail with a usage error.
    app.require_subcommand(1);
    // Global options may follow the command too; the commands inherit this.
    app.fallthrough();
    // Help then shows each option's current value as its default.
    app.option_defaults()->always_capture_default();
    app.add_option("--source", context.source, "catalogue: a local file or an http/https address");
    app.add_option("--backup-source", context.backup_source,
                   "catalogue used when --source yields nothing");
    app.add_option("--lang", context.language_option, "interface language (default: the system's)")
        ->check(CLI::IsMember({"SC", "EN"}));
    app.add_option("--db", context.database,
                   "location database (default: quorvi_IP.dat beside the program, on Linux "
                   "else ../share/quorvi-hosts/quorvi_IP.dat from its folder)");
    app.add_flag("--json", context.json, "machine-readable output");
    accept_command_options_before_commands(app, context.command);

    add_codec_commands(app, context);
    add_menu_command(app, context);
    add_show_command(app, context);
    add_locate_command(app, context);
    add_ipdb_command(app, context);
    add_rewrite_commands(app, context);
    add_lines_command(app, context);
    add_restore_command(app, context);
    add_check_command(app, context);
    add_lint_command(app, context);
    add_status_command(app, context);

    // app.parse takes mutable char pointers, so they point into a private copy of the arguments,
    // which must live until parse returns.
    std::vector<char*> argv;
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help or the parse error. A status of 0, as for --help, maps to
        // success and any other to the usage status.
        int status = app.exit(error, context.out, context.err);
        return status == 0 ? kExitOk : kExitUsage;
    }
    return context.exit_status;
}

}  // namespace

int run_cli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Everything printed, the parser's own messages included, passes here.
    TerminalEscaping escaped_out(out);
    // Declared before the context, both wrappers outlive it. When run_cli returns, their
    // destructors flush held text and give the streams their original buffers back.
    TerminalEscaping escaped_err(err);
    NetworkSession network;
    CliContext context(out, err);
    try {
        return parse_and_run(arguments, context);
    } catch (const std::exception& error) {
        // Whatever a command had done before stays done; the failure is reported, not a crash.
        context.fail(std::string("Failed: ") + error.what());
    } catch (...) {
        context.fail("Failed: an unexpected error");
    }
    return context.exit_status;
}

}  // namespace quorvi::cli
