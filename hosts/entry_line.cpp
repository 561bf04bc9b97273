#include "hosts/entry_line.h"

#include <algorithm>

#include "support/ipv4_address.h"

namespace quorvi {

bool is_dotted_ipv4_address(std::string_view text) {
    return parse_ipv4(text).has_value();
}

bool is_writable_domain_name(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == ' ' || c == '#') {
            return false;
        }
    }
    return true;
}

WritableDomains writable_domains(const std::vector<std::string>& domain_list) {
    WritableDomains result;
    for (const std::string& name : domain_list) {
        if (is_writable_domain_name(name)) {
            // A name listed twice still gets one entry line.
            if (std::find(result.names.begin(), result.names.end(), name) == result.names.end()) {
                result.names.push_back(name);
            }
        } else if (!name.empty()) {
            result.skipped.push_back(name);
        }
    }
    return result;
}

std::string entry_line(std::string_view address, std::string_view domain) {
    std::string line;
    line.reserve(address.size() + 1 + domain.size());
    line.append(address).append(" ").append(domain);
    return line;
}

std::optional<std::string> copy_text(const std::vector<std::string>& domain_list,
                                     std::string_view address) {
    if (!is_dotted_ipv4_address(address)) {
        return std::nullopt;
    }
    std::string text;
    for (const std::string& name : writable_domains(domain_list).names) {
        text += entry_line(address, name);
        text += "\r\n";
    }
    return text;
}

}  // namespace quorvi
