#include <unistd.h>

#include <iostream>

#include "cli/terminal.h"

namespace quorvi::cli {

bool is_error_terminal(const std::ostream& stream) {
    return &stream == &std::cerr && isatty(STDERR_FILENO) == 1;
}

}  // namespace quorvi::cli
