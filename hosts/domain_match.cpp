#include "hosts/domain_match.h"

#include <algorithm>
#include <utility>

#include "support/text.h"

namespace quorvi {

namespace {

bool is_blank_or_tab(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

DomainMatcher::DomainMatcher(const std::vector<std::string>& domains, CharacterSet charset)
    : charset_(charset) {
    for (const std::string& domain : domains) {
        if (domain.empty()) {
            continue;
        }
        // A non-ASCII spelling is matched as it is, byte for byte.
        bool ascii = std::all_of(domain.begin(), domain.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        domains_.insert(ascii ? ascii_lower(domain) : domain);
        if (domain.size() >= domain_lengths_.size()) {
            domain_lengths_.resize(domain.size() + 1);
        }
        domain_lengths_[domain.size()] = true;
    }
}

bool DomainMatcher::names_a_domain(std::string_view field) const {
    // Most fields have no domain's length; they need no hashing.
    if (field.size() >= domain_lengths_.size() || !domain_lengths_[field.size()]) {
        return false;
    }
    // Letter case is ignored in ASCII fields only: in a double-byte code page an ASCII letter
    // may be the second half of a character, which no folding may touch.
    bool ascii = true;
    bool upper = false;
    for (char c : field) {
        ascii &= static_cast<unsigned char>(c) < 0x80;
        upper |= c >= 'A' && c <= 'Z';
    }
    return ascii && upper ? domains_.contains(ascii_lower(field)) : domains_.contains(field);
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
    bool address_field = true;
    for (std::size_t pos = 0; pos < line.size();) {
        char c = line[pos];
        if (c == '#') {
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
        if (address_field) {
            address_field = false;
        } else {
            ++names;
            if (names_a_domain(line.substr(begin, pos - begin))) {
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
