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

struct Field {
    std::size_t begin;
    std::size_t end;
};

// The fields of the part before the first "#"; `comment_line` tells whether that part is blank
// and a "#" follows it.
std::vector<Field> fields_of(std::string_view line, const CharacterSet& charset,
                             bool& comment_line) {
    std::vector<Field> fields;
    comment_line = false;
    std::size_t pos = 0;
    while (pos < line.size()) {
        char c = line[pos];
        if (c == '#') {
            comment_line = fields.empty();
            break;
        }
        if (is_blank_or_tab(c)) {
            ++pos;
            continue;
        }
        std::size_t begin = pos;
        while (pos < line.size() && !is_blank_or_tab(line[pos]) && line[pos] != '#') {
            pos += charset.length_at(line, pos);
        }
        fields.push_back({begin, pos});
    }
    return fields;
}

}  // namespace

DomainMatcher::DomainMatcher(std::vector<std::string> domains, CharacterSet charset)
    : domains_(std::move(domains)), charset_(charset) {
    for (const std::string& domain : domains_) {
        domain_set_.insert(domain);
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

LineEdit DomainMatcher::edit(std::string_view line) const {
    if (domains_.empty()) {
        return {};
    }
    bool comment_line = false;
    std::vector<Field> fields = fields_of(line, charset_, comment_line);
    if (comment_line) {
        return comment_names_a_domain(line) ? LineEdit{LineEdit::Verdict::Remove, {}} : LineEdit{};
    }
    if (fields.empty()) {
        return {};
    }
    auto names_a_domain = [&](const Field& field) {
        return domain_set_.contains(line.substr(field.begin, field.end - field.begin));
    };
    if (names_a_domain(fields[0])) {
        return {LineEdit::Verdict::Remove, {}};
    }
    std::string shortened;
    std::size_t copied_up_to = 0;
    std::size_t names_left = fields.size() - 1;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (!names_a_domain(fields[i])) {
            continue;
        }
        // The name goes together with the spacing in front of it, so the rest keeps its layout.
        std::size_t cut_from = fields[i - 1].end;
        shortened.append(line.substr(copied_up_to, cut_from - copied_up_to));
        copied_up_to = fields[i].end;
        --names_left;
    }
    if (names_left == fields.size() - 1) {
        return {};
    }
    if (names_left == 0) {
        return {LineEdit::Verdict::Remove, {}};
    }
    shortened.append(line.substr(copied_up_to));
    return {LineEdit::Verdict::Shorten, std::move(shortened)};
}

}  // namespace quorvi
