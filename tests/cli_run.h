#pragma once
// Runs the command line in-process, as a user would start it, and keeps what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.h"

namespace quorvi::cli {

inline const std::string kExampleCatalogue =
    std::string(QUORVI_SOURCE_DIR) + "/examples/catalogue.ini";

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// `arguments` without the program name.
inline CliRun run_command_line(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "quorvi-hosts");
    std::ostringstream out;
    std::ostringstream err;
    int status = run_cli(arguments, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace quorvi::cli
