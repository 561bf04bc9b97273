#pragma once
// Starts the command-line program with its standard output and error on a pseudo terminal, or
// on a pipe, and keeps every byte it wrote there.
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quorvi::cli {

struct ProgramRun {
    int status = -1;
    std::string written;  // standard output and error as they came, interleaved
};

// `arguments` without the program name.
inline ProgramRun run_program(std::vector<std::string> arguments, bool on_terminal) {
    int reading = -1;
    int writing = -1;
    if (on_terminal) {
        reading = posix_openpt(O_RDWR | O_NOCTTY);
        if (reading < 0 || grantpt(reading) != 0 || unlockpt(reading) != 0) {
            return {};
        }
        writing = open(ptsname(reading), O_RDWR | O_NOCTTY);
        // Raw: the terminal passes the bytes as written, line feeds without an added CR.
        termios mode{};
        tcgetattr(writing, &mode);
        cfmakeraw(&mode);
        tcsetattr(writing, TCSANOW, &mode);
    } else {
        int ends[2];
        if (pipe(ends) != 0) {
            return {};
        }
        reading = ends[0];
        writing = ends[1];
    }
    arguments.insert(arguments.begin(), QUORVI_CLI_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(writing, STDOUT_FILENO);
        dup2(writing, STDERR_FILENO);
        close(reading);
        close(writing);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(writing);
    ProgramRun run;
    char buffer[4096];
    // A terminal's reading end fails with EIO once the program's end is closed, a pipe's gives 0.
    for (ssize_t got; (got = read(reading, buffer, sizeof(buffer))) > 0;) {
        run.written.append(buffer, static_cast<std::size_t>(got));
    }
    close(reading);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace quorvi::cli
