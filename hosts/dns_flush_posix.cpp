/*
 * Empties the DNS cache on POSIX systems by running the flush command of the caching service that
 * is present. flush_dns_cache looks for systemd-resolved first and nscd second and finds each
 * program at fixed paths with first_existing. run_and_wait spawns the program and waits for its
 * exit status. Without either service, lookups read the hosts file directly and nothing is run.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "hosts/dns_flush.h"

extern char** environ;

namespace quorvi {

namespace {

// The first of `candidates` that exists, so that programs start by full path and not through
// a search path the caller controls.
std::string first_existing(std::initializer_list<const char*> candidates) {
    for (const char* candidate : candidates) {
        if (access(candidate, X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

bool run_and_wait(const std::string& program, std::vector<std::string> arguments) {
    // argv[0] is the program's own path, as programs expect; argv only points into the strings in
    // arguments, which must live until the spawn.
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // No file actions or attributes are passed, so the child starts with this process's
    // environment.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    // A wait interrupted by a signal is retried; any other error counts as failure.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // Success needs a normal exit with status 0; a child ended by a signal counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool exists(const char* path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace

DnsFlushOutcome flush_dns_cache() {
    // systemd-resolved keeps its runtime directory while it runs.
    if (exists("/run/systemd/resolve/io.systemd.Resolve")) {
        std::string resolvectl = first_existing({"/usr/bin/resolvectl", "/bin/resolvectl"});
        // When resolved runs but resolvectl is missing or fails, the outcome is Failed and nscd is
        // not tried.
        return !resolvectl.empty() && run_and_wait(resolvectl, {"flush-caches"})
                   ? DnsFlushOutcome::Flushed
                   : DnsFlushOutcome::Failed;
    }
    if (exists("/run/nscd/socket") || exists("/var/run/nscd/socket")) {
        std::string nscd = first_existing({"/usr/sbin/nscd", "/sbin/nscd"});
        return !nscd.empty() && run_and_wait(nscd, {"-i", "hosts"}) ? DnsFlushOutcome::Flushed
                                                                    : DnsFlushOutcome::Failed;
    }
    return DnsFlushOutcome::NothingToFlush;
}

}  // namespace quorvi
