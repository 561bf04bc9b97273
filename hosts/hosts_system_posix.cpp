#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "hosts/hosts_system.h"

namespace quorvi {

namespace {

bool is_writable_directory(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    return !error && access(directory.c_str(), W_OK) == 0;
}

std::filesystem::path home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

}  // namespace

std::filesystem::path system_hosts_path() {
    return "/etc/hosts";
}

std::filesystem::path default_backup_directory() {
    std::filesystem::path system_wide = "/var/backups/quorvi-hosts";
    if (is_writable_directory(system_wide)) {
        return system_wide;
    }
    const char* state_home = std::getenv("XDG_STATE_HOME");
    std::filesystem::path state = state_home && *state_home ? std::filesystem::path(state_home)
                                                            : home_directory() / ".local" / "state";
    return state / "quorvi-hosts" / "backups";
}

CharacterSet system_hosts_charset() {
    return CharacterSet::utf8();
}

}  // namespace quorvi
