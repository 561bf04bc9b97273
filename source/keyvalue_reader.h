#pragma once
// An in-memory table of INI-like text: sections, keys and values, kept in the order they were
// added and looked up through an index with exact, case-sensitive names. Safe to share between
// threads: every table operation runs under the reader's own re-entrant lock.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/lock.h"

namespace quorvi {

class KeyValueReader {
  public:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };

    KeyValueReader() = default;
    KeyValueReader(const KeyValueReader& other);
    KeyValueReader& operator=(const KeyValueReader&) = delete;

    // False, with nothing changed, when the section name or the key is blank.
    bool set_value(std::string_view section, std::string_view key, std::string_view value);
    // The empty text when the section name or key is blank or nothing matches.
    std::string get_value(std::string_view section, std::string_view key) const;

    // Removes every entry of that section and key; the section keeps its place in the section
    // list. False when the section name is blank.
    bool remove(std::string_view section, std::string_view key);
    // Removes every entry of the section and every occurrence of its name.
    bool remove_section(std::string_view section);
    // Removes all entries; the section list keeps its names.
    void clear();

    std::size_t count_sections() const;
    std::size_t count_keys() const;
    std::size_t count_keys(std::string_view section) const;
    std::vector<std::string> list_sections() const;
    std::vector<std::string> list_keys(std::string_view section) const;

    // Lines end at CR LF only; a lone CR or LF stays inside its line. True when the text yields
    // at least one line.
    bool load_text(std::string_view text);
    // Lines end at LF, one CR before it is dropped. False when the file cannot be read.
    bool load_file(const std::filesystem::path& path);
    // Writes every entry into an INI file as a profile writer would: creates the file, the
    // section header and the key line as needed and replaces an existing key's value.
    bool save_file(const std::filesystem::path& path) const;

    std::vector<Entry> entries() const;

  private:
    // Lets the index be searched with a string_view, without building a std::string per lookup.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    template <typename Value>
    using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;
    // Section name, then key, to the entry's position in entries_. A section is in the index
    // exactly while at least one entry belongs to it.
    using EntryIndex = NameMap<NameMap<std::size_t>>;

    void parse_line(std::string_view line, std::string& current_section);
    // Erasing entries moves the ones behind them, so their positions are indexed anew.
    void rebuild_index();

    mutable Lock lock_;
    std::vector<Entry> entries_;
    std::vector<std::string> sections_;
    EntryIndex index_;
};

}  // namespace quorvi
