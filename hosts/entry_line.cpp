/*
 * Decides which domain names may be written into a hosts file, and writes the lines. hosts_name_of
 * converts a name to its ASCII form and refuses names that are unsafe in a line, have no ASCII
 * form, read as an address, or name the local system or this machine. writable_domains runs each
 * listed name through it, sorting names into written, skipped and respelled lists and dropping
 * duplicates that differ only in case. entry_line and copy_text join an address with each name
 * into lines.
 */
#include "hosts/entry_line.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "support/domain_name_ascii.h"
#include "support/ip_address.h"
#include "support/ipv6_address.h"
#include "support/text.h"

namespace quorvi {

namespace {

// Not empty, and no blank, tab, "#" or control character.
bool is_safe_in_a_hosts_line(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        // A blank or "#" would split the line or start a comment, and control bytes, tab and DEL
        // among them, would break the line's layout.
        return byte < 0x20 || byte == 0x7F || c == ' ' || c == '#';
    });
}

bool is_number_inet_aton_reads(std::string_view part) {
    // An empty part never counts as a number, so "1..2" or a trailing dot makes the whole name a
    // non-address.
    auto all_of = [](std::string_view digits, auto predicate) {
        return !digits.empty() && std::all_of(digits.begin(), digits.end(), predicate);
    };
    if (part.starts_with("0x") || part.starts_with("0X")) {
        return all_of(part.substr(2), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    }
    return all_of(part, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_address_to_resolvers(std::string_view ascii_name) {
    if (parse_ipv6(ascii_name)) {
        return true;
    }
    std::size_t parts = 0;
    // Accepts one to four dot-separated numbers as inet_aton does: "127.1" and "2130706433" are
    // addresses, and a fifth part makes any name a non-address.
    for (std::size_t start = 0; start <= ascii_name.size(); ++parts) {
        std::size_t dot = std::min(ascii_name.find('.', start), ascii_name.size());
        if (parts == 4 || !is_number_inet_aton_reads(ascii_name.substr(start, dot - start))) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

bool is_local_system_name(std::string_view ascii_name) {
    static constexpr std::array<std::string_view, 13> kSystemNames = {
        "localhost.localdomain",
        "localhost4",
        "localhost4.localdomain4",
        "localhost6",
        "localhost6.localdomain6",
        "ip6-localhost",
        "ip6-loopback",
        "ip6-localnet",
        "ip6-mcastprefix",
        "ip6-allnodes",
        "ip6-allrouters",
        "ip6-allhosts",
        "broadcasthost",
    };
    // Compared in lower case and without one trailing dot, so "LOCALHOST." matches "localhost".
    std::string name = ascii_lower(ascii_name);
    if (name.ends_with('.')) {
        name.pop_back();
    }
    // Every name under .localhost counts too, such as "app.localhost".
    return name == "localhost" || name.ends_with(".localhost") ||
           std::find(kSystemNames.begin(), kSystemNames.end(), name) != kSystemNames.end();
}

HostsName hosts_name_of(std::string_view name) {
    if (!is_safe_in_a_hosts_line(name)) {
        return {{}, DomainNameProblem::Unsafe};
    }
    std::optional<std::string> ascii = domain_name_to_ascii(name);
    if (!ascii) {
        return {{}, DomainNameProblem::NoAsciiForm};
    }
    // IDNA maps some characters to a blank or "#" (U+3000, U+FF03).
    if (!is_safe_in_a_hosts_line(*ascii)) {
        return {{}, DomainNameProblem::Unsafe};
    }
    // Checked on the ASCII form, so any spelling that converts to an address is refused as well.
    if (is_address_to_resolvers(*ascii)) {
        return {{}, DomainNameProblem::Address};
    }
    if (is_local_system_name(*ascii)) {
        return {{}, DomainNameProblem::LocalSystemName};
    }
    return {std::move(*ascii), DomainNameProblem::None};
}

HostsName hosts_name_of(std::string_view name, const MachineNames& machine) {
    HostsName hosts_name = hosts_name_of(name);
    // The machine's own names are checked only once every other check has passed, and are reported
    // as LocalSystemName like the fixed local names.
    if (hosts_name.problem == DomainNameProblem::None &&
        is_machine_name(hosts_name.ascii, machine)) {
        return {{}, DomainNameProblem::LocalSystemName};
    }
    return hosts_name;
}

WritableDomains writable_domains(const std::vector<std::string>& domain_list) {
    return writable_domains(domain_list, this_machine_names());
}

WritableDomains writable_domains(const std::vector<std::string>& domain_list,
                                 const MachineNames& machine) {
    WritableDomains result;
    // A set, since an entry may list a hundred thousand names.
    std::unordered_set<std::string> written;
    for (const std::string& name : domain_list) {
        if (name.empty()) {
            continue;
        }
        HostsName hosts_name = hosts_name_of(name, machine);
        if (hosts_name.problem != DomainNameProblem::None) {
            result.skipped.push_back(name);
            continue;
        }
        // A name whose written form differs from its listing is still written, and is also
        // reported.
        if (hosts_name.ascii != name) {
            result.unconverted_spellings.push_back(name);
        }
        // Resolvers ignore letter case, so a name listed twice in two spellings is one name.
        if (written.insert(ascii_lower(hosts_name.ascii)).second) {
            result.names.push_back(std::move(hosts_name.ascii));
        }
    }
    return result;
}

std::string entry_line(std::string_view address_text, std::string_view domain) {
    std::string line;
    // Reserves the exact length: address, one blank, name.
    line.reserve(address_text.size() + 1 + domain.size());
    line.append(address_text).append(" ").append(domain);
    return line;
}

std::string copy_text(const std::vector<std::string>& domain_list, const IpAddress& address) {
    std::string address_text = format_ip_address(address);
    std::string text;
    // Uses the same filtering as writing, so names that would be skipped there are left out of the
    // copy too.
    for (const std::string& name : writable_domains(domain_list).names) {
        text += entry_line(address_text, name);
        // Every line ends with CR LF, the last one included, on any platform.
        text += "\r\n";
    }
    return text;
}

}  // namespace quorvi
