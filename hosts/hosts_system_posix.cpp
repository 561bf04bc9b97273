/*
 * Gives the Linux hosts path, its UTF-8 charset and the backup folder. The backup folder is the
 * system-wide one when it exists writable or could be made in a writable parent, else a per-user
 * state folder.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "hosts/hosts_system.h"

namespace quorvi {

namespace {

// Whether backups could be written there: the directory, or where it would be made, is writable.
// Nothing is created just by asking.
bool is_usable_directory(const std::filesystem::path& directory) {
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) {
        return access(directory.c_str(), W_OK) == 0;
    }
    // A missing directory counts only when its immediate parent exists and is writable, so a
    // missing /var/backups rules out the system-wide folder.
    return std::filesystem::is_directory(directory.parent_path(), error) &&
           access(directory.parent_path().c_str(), W_OK) == 0;
}

std::filesystem::path home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    // With neither HOME nor a password entry, the state folder becomes relative to the working
    // directory.
    return ".";
}

}  // namespace

std::filesystem::path system_hosts_path() {
    return "/etc/hosts";
}

std::filesystem::path default_backup_directory() {
    std::filesystem::path system_wide = "/var/backups/quorvi-hosts";
    if (is_usable_directory(system_wide)) {
        return system_wide;
    }
    const char* state_home = std::getenv("XDG_STATE_HOME");
    // An empty XDG_STATE_HOME counts as unset, which gives ~/.local/state/quorvi-hosts/backups.
    std::filesystem::path state = state_home && *state_home ? std::filesystem::path(state_home)
                                                            : home_directory() / ".local" / "state";
    return state / "quorvi-hosts" / "backups";
}

CharacterSet system_hosts_charset() {
    return CharacterSet::utf8();
}

}  // namespace quorvi
