#pragma once
// The options of single commands (--hosts-file, --dry-run, --mode, ...), added to the command
// and, hidden, to the program too, so that a user may type them before the command's name as
// well as after it.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace quorvi::cli {

void add_hosts_file_options(CLI::App& command, CommandOptions& options);
void add_dry_run_option(CLI::App& command, CommandOptions& options);
void add_check_options(CLI::App& command, CommandOptions& options);
void add_lint_options(CLI::App& command, CommandOptions& options);

// Adds the hidden copies to the program and refuses, as a usage error, one that was given
// before a command that does not take it.
void accept_command_options_before_commands(CLI::App& app, CommandOptions& options);

}  // namespace quorvi::cli
