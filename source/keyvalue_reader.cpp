/*
 * entries_ holds the table in insertion order. index_ maps a section and then a key to a position
 * in entries_, and sections_ lists section names in the order they were first added. set_value
 * either updates an entry through the index or appends a new one. Each removal erases from
 * entries_ and then rebuilds the whole index. Loading passes each line to read_catalogue_line and
 * carries the current section from one header to the next. Keys that come before any header
 * therefore carry an empty section name. Saving hands every entry, in order, to ProfileFile.
 */
#include "source/keyvalue_reader.h"

#include "source/catalogue_line.h"
#include "source/profile_file.h"
#include "support/file_io.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

// The copy holds the source's lock while it reads, and gets a fresh lock of its own.
KeyValueReader::KeyValueReader(const KeyValueReader& other) {
    LockGuard guard(other.lock_);
    entries_ = other.entries_;
    sections_ = other.sections_;
    index_ = other.index_;
}

// An existing key keeps its position and only its value changes.
bool KeyValueReader::set_value(std::string_view section, std::string_view key,
                               std::string_view value) {
    if (is_blank(key) || is_blank(section)) {
        return false;
    }
    LockGuard guard(lock_);
    auto section_keys = index_.find(section);
    if (section_keys == index_.end()) {
        // The section list only grows when no entry holds the section, so a section whose keys
        // were all removed is listed again.
        sections_.emplace_back(section);
        section_keys = index_.emplace(std::string(section), NameMap<std::size_t>()).first;
    } else if (auto found = section_keys->second.find(key); found != section_keys->second.end()) {
        entries_[found->second].value = value;
        return true;
    }
    // The position is taken before push_back, so it is the new entry's index. With three entries
    // the new key gets position 3.
    section_keys->second.emplace(std::string(key), entries_.size());
    entries_.push_back({std::string(section), std::string(key), std::string(value)});
    return true;
}

std::string KeyValueReader::get_value(std::string_view section, std::string_view key) const {
    if (is_blank(key) || is_blank(section)) {
        return {};
    }
    LockGuard guard(lock_);
    auto section_keys = index_.find(section);
    if (section_keys == index_.end()) {
        return {};
    }
    auto found = section_keys->second.find(key);
    return found == section_keys->second.end() ? std::string() : entries_[found->second].value;
}

bool KeyValueReader::remove(std::string_view section, std::string_view key) {
    if (is_blank(section)) {
        return false;
    }
    LockGuard guard(lock_);
    // This matches the exact section and key. It still returns true when nothing matched.
    if (std::erase_if(entries_,
                      [&](const Entry& e) { return e.section == section && e.key == key; }) > 0) {
        rebuild_index();
    }
    return true;
}

bool KeyValueReader::remove_section(std::string_view section) {
    if (is_blank(section)) {
        return false;
    }
    LockGuard guard(lock_);
    if (std::erase_if(entries_, [&](const Entry& e) { return e.section == section; }) > 0) {
        rebuild_index();
    }
    // Every occurrence of the name goes, including ones listed again after the section was
    // emptied.
    std::erase(sections_, section);
    return true;
}

void KeyValueReader::clear() {
    LockGuard guard(lock_);
    entries_.clear();
    // sections_ is left as it is, so count_sections still counts the old names while count_keys
    // gives zero. A later set_value for one of those names lists it a second time.
    index_.clear();
}

void KeyValueReader::rebuild_index() {
    index_.clear();
    for (std::size_t position = 0; position < entries_.size(); ++position) {
        const Entry& entry = entries_[position];
        // index_[...] creates a section's inner map on its first entry, and emplace keeps the
        // first position for a key.
        index_[entry.section].emplace(entry.key, position);
    }
}

std::size_t KeyValueReader::count_sections() const {
    LockGuard guard(lock_);
    return sections_.size();
}

std::size_t KeyValueReader::count_keys() const {
    LockGuard guard(lock_);
    return entries_.size();
}

std::size_t KeyValueReader::count_keys(std::string_view section) const {
    LockGuard guard(lock_);
    auto section_keys = index_.find(section);
    // Counts the keys in the index, so a section that has been emptied gives zero even if it is
    // still listed.
    return section_keys == index_.end() ? 0 : section_keys->second.size();
}

std::vector<std::string> KeyValueReader::list_sections() const {
    LockGuard guard(lock_);
    return sections_;
}

// This scans entries_, so the keys come back in insertion order.
std::vector<std::string> KeyValueReader::list_keys(std::string_view section) const {
    LockGuard guard(lock_);
    std::vector<std::string> keys;
    for (const Entry& entry : entries_) {
        if (entry.section == section) {
            keys.push_back(entry.key);
        }
    }
    return keys;
}

std::vector<KeyValueReader::Entry> KeyValueReader::entries() const {
    LockGuard guard(lock_);
    return entries_;
}

void KeyValueReader::parse_line(std::string_view line, std::string& current_section) {
    CatalogueLine read = read_catalogue_line(line);
    // Lines of any other kind, such as comments or blanks, change nothing.
    if (read.kind == CatalogueLine::Kind::Section) {
        current_section = read.section;
    } else if (read.kind == CatalogueLine::Kind::Key) {
        set_value(current_section, read.key, read.value);
    }
}

// Entries are merged into the existing table, so a key read again replaces its earlier value in
// place.
bool KeyValueReader::load_text(std::string_view text) {
    std::string current_section;
    bool any_line = false;
    for (const TextLine& line : TextLines(text, LineBreak::CrLf)) {
        parse_line(line.content, current_section);
        any_line = true;
    }
    return any_line;
}

// Like load_text, this adds to the table without clearing it first.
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
    // entries() returns a copy taken under the lock, so the file is written without holding it.
    for (const Entry& entry : entries()) {
        file.write(entry.section, entry.key, entry.value);
    }
    file.save(path);  // Failed writes are not reported, as with the system's profile writer.
    return true;
}

}  // namespace quorvi
