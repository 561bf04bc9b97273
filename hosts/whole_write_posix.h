#pragma once
// Writes every byte to a descriptor, going on after short writes and interruptions. POSIX only.
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace quorvi {

inline bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace quorvi
