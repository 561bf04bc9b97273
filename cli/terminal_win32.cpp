#include <io.h>

#include <cstdio>
#include <iostream>

#include "cli/terminal.h"

namespace quorvi::cli {

bool is_error_terminal(const std::ostream& stream) {
    return &stream == &std::cerr && _isatty(_fileno(stderr)) != 0;
}

}  // namespace quorvi::cli
