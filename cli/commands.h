#pragma once
// Each command of the command line adds itself to the program's options here.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace quorvi::cli {

void add_check_command(CLI::App& app, CliContext& context);
void add_codec_commands(CLI::App& app, CliContext& context);
void add_menu_command(CLI::App& app, CliContext& context);
void add_show_command(CLI::App& app, CliContext& context);
void add_locate_command(CLI::App& app, CliContext& context);
void add_ipdb_command(CLI::App& app, CliContext& context);
// apply and clean
void add_rewrite_commands(CLI::App& app, CliContext& context);
void add_lines_command(CLI::App& app, CliContext& context);
void add_restore_command(CLI::App& app, CliContext& context);
void add_lint_command(CLI::App& app, CliContext& context);
void add_status_command(CLI::App& app, CliContext& context);

}  // namespace quorvi::cli
