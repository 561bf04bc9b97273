#pragma once
// The journal of a rewrite in place. A file that cannot be replaced by a rename is overwritten
// where it stands, which a kill can stop halfway; so the new content is first put in the backup
// folder, complete and flushed, and removed once the rewrite is done. A journal that is still
// there names a rewrite that did not finish, and the next writer finishes it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

inline constexpr std::string_view kJournalFileName = "hosts.journal";

struct Journal {
    std::filesystem::path target;
    std::string bytes;
};

// Records that `target` (kept as an absolute path) is about to get `bytes`. The journal appears
// only whole.
bool write_journal(const std::filesystem::path& directory, const std::filesystem::path& target,
                   std::string_view bytes);

struct JournalRead {
    enum class Status { None, Found, Damaged };
    Status status = Status::None;
    Journal journal;  // Found only
};

JournalRead read_journal(const std::filesystem::path& directory);

bool drop_journal(const std::filesystem::path& directory);

}  // namespace quorvi
