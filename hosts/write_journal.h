#pragma once
// The journal of a rewrite in place. A file that cannot be replaced by a rename is overwritten
// where it stands, which a kill can stop halfway; so the new content is first put in the backup
// folder, complete and flushed, with the proof of the content it replaces, and removed once the
// rewrite is done or undone. A journal that is still there names a rewrite a kill stopped; the
// next writer finishes it only when the file holds neither the old content nor the new one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/content_proof.h"

namespace quorvi {

inline constexpr std::string_view kJournalFileName = "hosts.journal";

struct Journal {
    std::filesystem::path target;
    // The length and checksum of what the rewrite replaces; none in an older version's journal,
    // which did not record them.
    std::optional<ContentProof> old_content;
    std::string bytes;
};

// Records that `target` (kept as an absolute path), now holding content of `old_content`, is
// about to get `bytes`. The journal appears only whole.
bool write_journal(const std::filesystem::path& directory, const std::filesystem::path& target,
                   const ContentProof& old_content, std::string_view bytes);

struct JournalRead {
    enum class Status { None, Found, Damaged };
    Status status = Status::None;
    Journal journal;  // Found only
};

JournalRead read_journal(const std::filesystem::path& directory);

bool drop_journal(const std::filesystem::path& directory);

}  // namespace quorvi
