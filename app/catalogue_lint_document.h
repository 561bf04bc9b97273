#pragma once
// What the catalogue lint's checks share: the catalogue read line by line into its sections and
// keys, each with the line it came from, and the list the findings go to.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/catalogue_lint.h"

namespace quorvi::lint {

struct KeyLine {
    std::string value;  // the last one given: a repeated key keeps the later value
    std::size_t line = 0;
};

struct Section {
    std::size_t line = 0;           // of its first header
    std::vector<std::string> keys;  // in the order they first appear
    std::unordered_map<std::string, KeyLine> values;

    const KeyLine* find(std::string_view key) const {
        auto found = values.find(std::string(key));
        return found == values.end() ? nullptr : &found->second;
    }
    // The empty text for a missing key, as the programs read it.
    std::string value(std::string_view key) const {
        const KeyLine* key_line = find(key);
        return key_line ? key_line->value : std::string();
    }
};

struct Document {
    std::vector<std::string> section_order;  // each name once, in the order first seen
    std::unordered_map<std::string, Section> sections;

    const Section* find(std::string_view name) const {
        auto found = sections.find(std::string(name));
        return found == sections.end() ? nullptr : &found->second;
    }
};

class Findings {
  public:
    void error(std::size_t line, std::string message) {
        list_.push_back({line, LintSeverity::Error, std::move(message)});
    }
    void warning(std::size_t line, std::string message) {
        list_.push_back({line, LintSeverity::Warning, std::move(message)});
    }
    std::vector<LintFinding> take_in_line_order();

  private:
    std::vector<LintFinding> list_;
};

// A text in double quotes, for messages.
std::string in_quotes(std::string_view text);

// The groups of the group list and their entries.
void lint_groups(const Document& document, Findings& findings);

}  // namespace quorvi::lint
