#pragma once
// apply and clean: the hosts rewrite of one entry, written back safely and reported.
#include <cstdint>
#include <string>

#include "cli/cli_context.h"
#include "cli/hosts_command_options.h"
#include "hosts/hosts_rewrite.h"

namespace quorvi::cli {

void run_hosts_rewrite(CliContext& context, const HostsOptions& options, std::int32_t id,
                       const std::string& address, RewriteMode mode);

}  // namespace quorvi::cli
