/*
 * Follows the Linux /proc/self/exe link to the running executable; any error yields an empty path.
 */
#include "support/executable_path.h"

#include <system_error>

namespace quorvi {

std::filesystem::path executable_path() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

}  // namespace quorvi
