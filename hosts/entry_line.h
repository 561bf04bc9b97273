#pragma once
// Entry lines: what the program writes into the hosts file for one domain name. The catalogue
// comes over the network, so its addresses and names are checked before they reach the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

// An address the probes would measure too: the dotted-quad rule of parse_ipv4.
bool is_dotted_ipv4_address(std::string_view text);

// Not empty, and no blank, tab, "#" or control character: anything else could add a second
// name, a comment or a line of its own to the hosts file.
bool is_writable_domain_name(std::string_view name);

struct WritableDomains {
    std::vector<std::string> names;    // in list order
    std::vector<std::string> skipped;  // names that are not empty but may not be written
};

// The domain list without empty names, repeats and names that may not be written.
WritableDomains writable_domains(const std::vector<std::string>& domain_list);

// "address name": the address, one blank, the domain name.
std::string entry_line(std::string_view address, std::string_view domain);

// The text the copy-hosts command puts on the clipboard: one entry line per writable domain
// name, each followed by CR LF, no empty lines. Nothing when the address is not a dotted IPv4
// address.
std::optional<std::string> copy_text(const std::vector<std::string>& domain_list,
                                     std::string_view address);

}  // namespace quorvi
