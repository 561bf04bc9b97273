/*
 * Builds a map from each name in a hosts text to the address on the first line naming it, then
 * answers lookups from it. fields_of strips the comment and splits a line into fields. The
 * constructor takes the first field as the address and each later one as a name, keyed after
 * ascii_lower. The of method lowers the asked name the same way.
 */
#include "hosts/hosts_names.h"

#include <vector>

#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

namespace {

// The fields of a line before its comment, split at blanks and tabs.
std::vector<std::string_view> fields_of(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t start = line.find_first_not_of(" \t\r", pos);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        fields.push_back(line.substr(start, end - start));
        pos = end;
    }
    return fields;
}

}  // namespace

HostsAddresses::HostsAddresses(std::string_view hosts_text) {
    for (const TextLine& line : TextLines(hosts_text, LineBreak::Lf)) {
        std::vector<std::string_view> fields = fields_of(line.content);
        for (std::size_t i = 1; i < fields.size(); ++i) {
            addresses_.try_emplace(ascii_lower(fields[i]), fields[0]);
        }
    }
}

std::optional<std::string> HostsAddresses::of(std::string_view name) const {
    auto found = addresses_.find(ascii_lower(name));
    if (found == addresses_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> hosts_address_of(std::string_view hosts_text, std::string_view name) {
    return HostsAddresses(hosts_text).of(name);
}

}  // namespace quorvi
