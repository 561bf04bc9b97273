#pragma once
// The pin check after apply and clean as the command line shows it: one line per name after the
// result (or why nothing was checked), how many were checked of a large entry and the proxy
// warning, or the "verification" object of the JSON report.
#include <nlohmann/json.hpp>

#include "app/pin_check.h"
#include "cli/cli_context.h"

namespace quorvi::cli {

void print_pin_check(CliContext& context, const PinCheck& check);

nlohmann::json pin_check_json(const CliContext& context, const PinCheck& check);

}  // namespace quorvi::cli
