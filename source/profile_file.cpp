/*
 * Holds an INI file as a list of lines without their line breaks. open splits the file at LF,
 * write edits the list in memory, and save writes the list back with CR LF after every line. write
 * uses the first header that names the section. It replaces the first key line in that section
 * whose name matches. Otherwise it inserts the key after the section's last non-blank line, so
 * blank lines that separate sections stay below the new key.
 */
#include "source/profile_file.h"

#include <fstream>
#include <optional>

#include "support/file_io.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

namespace {

// Only spaces and tabs are trimmed.
std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The section name of a header line, or nothing for other lines.
std::optional<std::string_view> header_name(std::string_view line) {
    line = trim_blanks(line);
    if (!line.starts_with('[')) {
        return std::nullopt;
    }
    std::size_t close = line.find(']');
    // This is the text between '[' and the first ']', trimmed. For example "[ Main ] ;x" gives
    // "Main", and with no ']' the rest of the line is taken.
    return trim_blanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
}

}  // namespace

ProfileFile ProfileFile::open(const std::filesystem::path& path) {
    ProfileFile file;
    if (std::optional<std::string> bytes = read_file_bytes(path)) {
        for (const TextLine& line : TextLines(*bytes, LineBreak::Lf)) {
            file.lines_.emplace_back(line.content);
        }
    }
    return file;
}

void ProfileFile::write(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    std::size_t header = 0;
    for (; header < lines_.size(); ++header) {
        std::optional<std::string_view> name = header_name(lines_[header]);
        if (name && equals_ignoring_ascii_case(*name, trim_blanks(section))) {
            break;
        }
    }
    if (header == lines_.size()) {
        // A new section is separated by one blank line, unless the file is empty or already ends
        // with a blank line.
        if (!lines_.empty() && !trim_blanks(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        // The header uses the section name as given, without trimming it.
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
        return;
    }
    std::size_t insert_at = header + 1;
    // The scan stops at the next header, so only the section's own lines are searched.
    for (std::size_t i = header + 1; i < lines_.size() && !header_name(lines_[i]); ++i) {
        std::string_view text = lines_[i];
        std::size_t equals = text.find('=');
        // Lines without '=' never match, but a non-blank one still moves the insertion point.
        if (equals != std::string_view::npos &&
            equals_ignoring_ascii_case(trim_blanks(text.substr(0, equals)), trim_blanks(key))) {
            lines_[i] = std::move(line);
            return;
        }
        if (!trim_blanks(text).empty()) {
            // For "[S]", "a=1", "" and "[T]", insert_at ends at 2, so the new key goes before the
            // blank line.
            insert_at = i + 1;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(line));
}

bool ProfileFile::save(const std::filesystem::path& path) const {
    // The file is truncated first, so with no lines the result is an empty file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines_) {
        out << line << "\r\n";
    }
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace quorvi
