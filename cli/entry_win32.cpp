#include <windows.h>

#include <iostream>

#include "cli/run_cli.h"
#include "support/wide_text.h"

// Arguments arrive as UTF-16 and are passed on as UTF-8; the console shows UTF-8 output.
int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    // Buffered output: kept in step with C stdio, every insertion would be a write of its own.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(quorvi::utf8_from_wide(argv[i]));
    }
    return quorvi::cli::run_cli(arguments, std::cout, std::cerr);
}
