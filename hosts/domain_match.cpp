#include "hosts/domain_match.h"

#include <utility>

namespace quorvi {

namespace {

bool is_blank_or_tab(char c) {
    return c == ' ' || c == '\t';
}

bool is_host_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Whether `name` occurs in `line` at a character start with no host-name character on
// either side.
bool contains_whole_name(std::string_view line, std::string_view name,
                         const CharacterSet& charset) {
    bool previous_is_host_character = false;
    for (std::size_t pos = 0; pos < line.size();) {
        if (line.compare(pos, name.size(), name) == 0 && !previous_is_host_character) {
            std::size_t after = pos + name.size();
            if (after >= line.size() || !is_host_name_character(line[after])) {
                return true;
            }
        }
        std::size_t length = charset.length_at(line, pos);
        previous_is_host_character = length == 1 && is_host_name_character(line[pos]);
        pos += length;
    }
    return false;
}

}  // namespace

DomainMatcher::DomainMatcher(std::vector<std::string> domains, CharacterSet charset)
    : domains_(std::move(domains)), charset_(charset) {
    for (const std::string& domain : domains_) {
        domain_set_.insert(domain);
        if (domain.size() >= domain_lengths_.size()) {
            domain_lengths_.resize(domain.size() + 1);
        }
        domain_lengths_[domain.size()] = true;
    }
}

bool DomainMatcher::comment_names_a_domain(std::string_view line) const {
    for (const std::string& domain : domains_) {
        // The plain byte search rules out almost every line before the careful walk.
        if (line.find(domain) != std::string_view::npos &&
            contains_whole_name(line, domain, charset_)) {
            return true;
        }
    }
    return false;
}

bool DomainMatcher::names_a_domain(std::string_view field) const {
    // Most fields have no domain's length; they need no hashing.
    return field.size() < domain_lengths_.size() && domain_lengths_[field.size()] &&
           domain_set_.contains(field);
}

LineEdit DomainMatcher::edit(std::string_view line) const {
    if (domains_.empty()) {
        return {};
    }
    std::string shortened;
    std::size_t copied_up_to = 0;
    std::size_t previous_field_end = 0;
    std::size_t names = 0;
    std::size_t names_removed = 0;
    bool first_field = true;
    for (std::size_t pos = 0; pos < line.size();) {
        char c = line[pos];
        if (c == '#') {
            if (first_field) {
                return comment_names_a_domain(line) ? LineEdit{LineEdit::Verdict::Remove, {}}
                                                    : LineEdit{};
            }
            break;
        }
        if (is_blank_or_tab(c)) {
            ++pos;
            continue;
        }
        std::size_t begin = pos;
        while (pos < line.size() && !is_blank_or_tab(line[pos]) && line[pos] != '#') {
            pos += charset_.length_at(line, pos);
        }
        bool matches = names_a_domain(line.substr(begin, pos - begin));
        if (first_field) {
            // The domain in the address's place: the line means nothing else.
            if (matches) {
                return {LineEdit::Verdict::Remove, {}};
            }
            first_field = false;
        } else {
            ++names;
            if (matches) {
                // The name goes with the spacing in front of it, so the rest keeps its layout.
                shortened.append(line.substr(copied_up_to, previous_field_end - copied_up_to));
                copied_up_to = pos;
                ++names_removed;
            }
        }
        previous_field_end = pos;
    }
    if (names_removed == 0) {
        return {};
    }
    if (names_removed == names) {
        return {LineEdit::Verdict::Remove, {}};
    }
    shortened.append(line.substr(copied_up_to));
    return {LineEdit::Verdict::Shorten, std::move(shortened)};
}

}  // namespace quorvi
