/*
 * Only std::cout and std::cerr, recognised by address, can be terminals, each tested with isatty
 * on its own descriptor. Any other stream gives false.
 */
#include <unistd.h>

#include <iostream>

#include "cli/terminal.h"

namespace quorvi::cli {

bool is_terminal(const std::ostream& stream) {
    if (&stream == &std::cout) {
        return isatty(STDOUT_FILENO) == 1;
    }
    return &stream == &std::cerr && isatty(STDERR_FILENO) == 1;
}

bool is_error_terminal(const std::ostream& stream) {
    return &stream == &std::cerr && is_terminal(stream);
}

}  // namespace quorvi::cli
