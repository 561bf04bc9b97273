#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace quorvi::cli {

// Runs the command line on UTF-8 arguments (the program name first) and returns the exit status.
int run_cli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace quorvi::cli
