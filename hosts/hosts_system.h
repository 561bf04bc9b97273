#pragma once
// Where the system keeps its hosts file, where backups of it go, and how its bytes are encoded.
#include <filesystem>

#include "hosts/character_set.h"

namespace quorvi {

// Windows: the system directory (asked from the system, never from the environment, which an
// elevated program must not trust) followed by drivers\etc\hosts. Linux: /etc/hosts.
std::filesystem::path system_hosts_path();

// Windows: "Quorvi Hosts Editor\backups" under the program data folder. Linux:
// /var/backups/quorvi-hosts when it can be written, else the user's state directory.
std::filesystem::path default_backup_directory();

// Windows: the ANSI code page (double-byte where it is one). Linux: UTF-8.
CharacterSet system_hosts_charset();

}  // namespace quorvi
