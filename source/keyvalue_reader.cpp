#include "source/keyvalue_reader.h"

#include <algorithm>

#include "source/profile_file.h"
#include "support/file_io.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

KeyValueReader::KeyValueReader(const KeyValueReader& other) {
    LockGuard guard(other.lock_);
    entries_ = other.entries_;
    sections_ = other.sections_;
}

bool KeyValueReader::set_value(std::string_view section, std::string_view key,
                               std::string_view value) {
    if (is_blank(key) || is_blank(section)) {
        return false;
    }
    LockGuard guard(lock_);
    bool section_seen = false;
    for (Entry& entry : entries_) {
        if (entry.section == section) {
            section_seen = true;
            if (entry.key == key) {
                entry.value = value;
                return true;
            }
        }
    }
    entries_.push_back({std::string(section), std::string(key), std::string(value)});
    if (!section_seen) {
        sections_.emplace_back(section);
    }
    return true;
}

std::string KeyValueReader::get_value(std::string_view section, std::string_view key) const {
    if (is_blank(key) || is_blank(section)) {
        return {};
    }
    LockGuard guard(lock_);
    for (const Entry& entry : entries_) {
        if (entry.section == section && entry.key == key) {
            return entry.value;
        }
    }
    return {};
}

bool KeyValueReader::remove(std::string_view section, std::string_view key) {
    if (is_blank(section)) {
        return false;
    }
    LockGuard guard(lock_);
    std::erase_if(entries_, [&](const Entry& e) { return e.section == section && e.key == key; });
    return true;
}

bool KeyValueReader::remove_section(std::string_view section) {
    if (is_blank(section)) {
        return false;
    }
    LockGuard guard(lock_);
    std::erase_if(entries_, [&](const Entry& e) { return e.section == section; });
    std::erase(sections_, section);
    return true;
}

void KeyValueReader::clear() {
    LockGuard guard(lock_);
    entries_.clear();
}

std::size_t KeyValueReader::count_sections() const {
    LockGuard guard(lock_);
    return sections_.size();
}

std::size_t KeyValueReader::count_keys() const {
    return entries().size();
}

std::size_t KeyValueReader::count_keys(std::string_view section) const {
    std::vector<Entry> copy = entries();
    return static_cast<std::size_t>(std::count_if(
        copy.begin(), copy.end(), [&](const Entry& e) { return e.section == section; }));
}

std::vector<std::string> KeyValueReader::list_sections() const {
    LockGuard guard(lock_);
    return sections_;
}

std::vector<std::string> KeyValueReader::list_keys(std::string_view section) const {
    std::vector<std::string> keys;
    for (Entry& entry : entries()) {
        if (entry.section == section) {
            keys.push_back(std::move(entry.key));
        }
    }
    return keys;
}

std::vector<KeyValueReader::Entry> KeyValueReader::entries() const {
    LockGuard guard(lock_);
    return entries_;
}

void KeyValueReader::parse_line(std::string_view line, std::string& current_section) {
    if (is_blank(line)) {
        return;
    }
    line = trim(line);
    if (line.front() == '[') {
        // The closing bracket is expected but not checked: the last character goes, whatever it is.
        current_section = line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : "";
        return;
    }
    std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
        set_value(current_section, line.substr(0, equals), line.substr(equals + 1));
    }
}

bool KeyValueReader::load_text(std::string_view text) {
    std::string current_section;
    bool any_line = false;
    for (const TextLine& line : TextLines(text, LineBreak::CrLf)) {
        parse_line(line.content, current_section);
        any_line = true;
    }
    return any_line;
}

bool KeyValueReader::load_file(const std::filesystem::path& path) {
    std::optional<std::string> bytes = read_file_bytes(path);
    if (!bytes) {
        return false;
    }
    std::string current_section;
    for (const TextLine& line : TextLines(*bytes, LineBreak::Lf)) {
        parse_line(line.content, current_section);
    }
    return true;
}

bool KeyValueReader::save_file(const std::filesystem::path& path) const {
    if (is_blank(path_to_utf8(path))) {
        return false;
    }
    ProfileFile file = ProfileFile::open(path);
    for (const Entry& entry : entries()) {
        file.write(entry.section, entry.key, entry.value);
    }
    file.save(path);  // Failed writes are not reported, as with the system's profile writer.
    return true;
}

}  // namespace quorvi
