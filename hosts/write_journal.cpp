#include "hosts/write_journal.h"

#include <system_error>

#include "hosts/content_proof.h"
#include "hosts/file_store.h"
#include "hosts/pending_file.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

// The first line names the format, the second the target (UTF-8), the third the proof of the
// content the rewrite replaces, the fourth the proof of the content that follows. The first
// format had no third line.
constexpr std::string_view kFirstLine = "quorvi-hosts journal 2\n";
constexpr std::string_view kFirstLineWithoutOldContent = "quorvi-hosts journal 1\n";
static_assert(kFirstLine.size() == kFirstLineWithoutOldContent.size());

// The line at the front of `text`, taken off it; nothing when no line end follows.
std::optional<std::string_view> take_line(std::string_view& text) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

}  // namespace

bool write_journal(const std::filesystem::path& directory, const std::filesystem::path& target,
                   const ContentProof& old_content, std::string_view bytes) {
    // Absolute, so that the next run finishes the same file whatever its working directory.
    std::error_code error;
    std::string target_text = path_to_utf8(std::filesystem::absolute(target, error));
    if (error || target_text.find('\n') != std::string::npos) {
        return false;
    }
    std::string header = std::string(kFirstLine) + target_text + "\n" + proof_text(old_content) +
                         "\n" + proof_text(proof_of(bytes)) + "\n";
    std::optional<PendingFile> pending = PendingFile::create(directory);
    return pending && pending->write(header) && pending->write(bytes) &&
           pending->commit(directory / kJournalFileName) == CommitStatus::Committed;
}

JournalRead read_journal(const std::filesystem::path& directory) {
    std::filesystem::path path = directory / kJournalFileName;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return {};
    }
    std::optional<std::string> content = is_plain_file(path) ? read_file_bytes(path) : std::nullopt;
    JournalRead read{JournalRead::Status::Damaged, {}};
    const bool records_old_content = content && content->starts_with(kFirstLine);
    if (!records_old_content && !(content && content->starts_with(kFirstLineWithoutOldContent))) {
        return read;
    }
    std::string_view rest(*content);
    rest.remove_prefix(kFirstLine.size());
    std::optional<std::string_view> target = take_line(rest);
    if (records_old_content) {
        std::optional<std::string_view> old_line = take_line(rest);
        read.journal.old_content = old_line ? parse_proof_text(*old_line) : std::nullopt;
        if (!read.journal.old_content) {
            return read;
        }
    }
    std::optional<std::string_view> proof_line = take_line(rest);
    std::optional<ContentProof> proof = proof_line ? parse_proof_text(*proof_line) : std::nullopt;
    if (!target || target->empty() || !proof || proof_of(rest) != *proof) {
        return read;
    }
    read.status = JournalRead::Status::Found;
    read.journal.target = path_from_utf8(*target);
    content->erase(0, content->size() - rest.size());
    read.journal.bytes = std::move(*content);
    return read;
}

bool drop_journal(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::remove(directory / kJournalFileName, error);
    return !error;
}

}  // namespace quorvi
