#pragma once
// Whether a stream of the command line is a terminal, where a live progress line makes sense.
#include <ostream>

namespace quorvi::cli {

// True only for the process's standard error stream when it is attached to a terminal.
bool is_error_terminal(const std::ostream& stream);

}  // namespace quorvi::cli
