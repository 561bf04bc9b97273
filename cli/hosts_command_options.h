#pragma once
// What the commands that touch the hosts file share: where the file and its backups are, and
// the entry they act for.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "groups/group_entry.h"

namespace quorvi::cli {

struct HostsOptions {
    std::string hosts_file;  // empty: the system's hosts file
    std::string backup_dir;  // empty: the system's backup directory
    bool dry_run = false;

    std::filesystem::path hosts_path() const;
    std::filesystem::path backup_directory() const;
    // Whether the command acts on the file the system resolver reads, so a DNS flush matters.
    bool targets_system_hosts() const;
};

void add_hosts_file_options(CLI::App& command, HostsOptions& options);
void add_dry_run_option(CLI::App& command, HostsOptions& options);

// The entry with this command id; otherwise the failure has been reported and the exit status
// set.
std::optional<GroupEntry> entry_or_report(CliContext& context, std::int32_t id);

}  // namespace quorvi::cli
