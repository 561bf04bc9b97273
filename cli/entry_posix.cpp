#include <iostream>

#include "cli/run_cli.h"
#include "latency/socket_capacity.h"

int main(int argc, char** argv) {
    // Once for the whole run: a check holds a socket per sample in flight.
    quorvi::raise_descriptor_limit();
    return quorvi::cli::run_cli(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
