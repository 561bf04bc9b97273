#include <windows.h>

#include <iostream>

#include "cli/terminal.h"

namespace quorvi::cli {

namespace {

// A console answers for its mode; a file, a pipe or the NUL device does not.
bool is_console(DWORD standard_handle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

}  // namespace

bool is_terminal(const std::ostream& stream) {
    if (&stream == &std::cout) {
        return is_console(STD_OUTPUT_HANDLE);
    }
    return &stream == &std::cerr && is_console(STD_ERROR_HANDLE);
}

bool is_error_terminal(const std::ostream& stream) {
    return &stream == &std::cerr && is_terminal(stream);
}

}  // namespace quorvi::cli
