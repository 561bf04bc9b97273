#pragma once
// Whether a stream of the command line is a terminal (a console on Windows): where a live
// progress line makes sense, and where control characters in the text would steer the screen.
#include <ostream>

namespace quorvi::cli {

// True for the process's standard output or error stream when it is attached to a terminal.
bool is_terminal(const std::ostream& stream);

// True only for the process's standard error stream when it is attached to a terminal.
bool is_error_terminal(const std::ostream& stream);

}  // namespace quorvi::cli
