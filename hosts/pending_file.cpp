/*
 * Clears temporary files left by killed runs from a directory. It knows them by name and leaves
 * any that a live run still holds.
 */
#include "hosts/pending_file.h"

#include <algorithm>
#include <system_error>

#include "hosts/file_store.h"
#include "support/file_io.h"

namespace quorvi {

bool is_pending_file_name(std::string_view name) {
    if (!name.starts_with(kPendingFilePrefix)) {
        return false;
    }
    name.remove_prefix(kPendingFilePrefix.size());
    return name.size() == 6 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

void remove_stale_pending_files(const std::filesystem::path& directory) {
    std::error_code error;
    // A directory that cannot be opened sets `error` and yields no entries, so nothing is removed.
    for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
        if (is_pending_file_name(path_to_utf8(item.path().filename())) &&
            is_plain_file(item.path())) {
            remove_pending_file_unless_held(item.path());
        }
    }
}

}  // namespace quorvi
