#include <iostream>

#include "cli/run_cli.h"

int main(int argc, char** argv) {
    return quorvi::cli::run_cli(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
