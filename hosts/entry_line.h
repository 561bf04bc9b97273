#pragma once
// Entry lines: what the program writes into the hosts file for one domain name. The catalogue
// comes over the network, so its addresses and names are checked before they reach the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/machine_names.h"
#include "support/ip_address.h"

namespace quorvi {

// Why a name of the catalogue is never written to the hosts file, nor taken out of it.
enum class DomainNameProblem {
    None,
    // Empty, or a blank, tab, "#" or control character: it could add a second name, a comment
    // or a line of its own to the file.
    Unsafe,
    // No ASCII (IDNA) form: not UTF-8, a character IDNA does not allow, a label too long.
    NoAsciiForm,
    // An IPv4 or IPv6 address: the resolvers read it as the address and never look it up, and
    // the lines that pin it are the lines of that address.
    Address,
    // A name the system keeps for itself (see is_local_system_name), or this computer's own name
    // (machine_names.h): programs on this computer reach themselves by it, so it must stay
    // where the system put it.
    LocalSystemName,
};

struct HostsName {
    std::string ascii;  // None: the form written and matched, the name's ASCII form
    DomainNameProblem problem = DomainNameProblem::None;
};

// The form a name of the catalogue takes in the hosts file, or why it takes none. Non-ASCII
// names become their IDNA form (resolvers ask for that one); ASCII names keep their bytes. The
// checks for addresses and the system's names see the ASCII form, so no Unicode spelling of
// "localhost" or of an address (full-width digits) slips through.
HostsName hosts_name_of(std::string_view name);
// The same, with the names of the computer the hosts file belongs to refused as its own.
HostsName hosts_name_of(std::string_view name, const MachineNames& machine);

// Compared without letter case, without one final dot: "localhost" and every name under it
// (RFC 6761), and the loopback and multicast names that Linux distributions and macOS put in
// their hosts files: localhost.localdomain, localhost4, localhost4.localdomain4, localhost6,
// localhost6.localdomain6, ip6-localhost, ip6-loopback, ip6-localnet, ip6-mcastprefix,
// ip6-allnodes, ip6-allrouters, ip6-allhosts, broadcasthost.
bool is_local_system_name(std::string_view ascii_name);

// An address to the resolvers: an IPv6 address (parse_ipv6), or one to four dot-separated
// numbers in decimal, octal or hex ("0x"), which inet_aton reads as an IPv4 address
// ("127.1", "0x7f.0.0.1", "2130706433").
bool is_address_to_resolvers(std::string_view ascii_name);

struct WritableDomains {
    // The ASCII forms to write, in list order; a name listed twice (in any letter case or
    // spelling) once.
    std::vector<std::string> names;
    // The list's own spelling of each name that was converted to its ASCII form. Older versions
    // wrote those as they were, so their lines are matched too.
    std::vector<std::string> unconverted_spellings;
    // The names that are not empty but may not be written, as the list spells them.
    std::vector<std::string> skipped;
};

// The names of this computer (this_machine_names) are skipped, or those of `machine`.
WritableDomains writable_domains(const std::vector<std::string>& domain_list);
WritableDomains writable_domains(const std::vector<std::string>& domain_list,
                                 const MachineNames& machine);

// "address name": the address in its one canonical text (format_ip_address), so that two
// spellings of one address give the same line, one blank, the domain name.
std::string entry_line(std::string_view address_text, std::string_view domain);

// The text the copy-hosts command puts on the clipboard: one entry line per writable domain
// name, each followed by CR LF, no empty lines.
std::string copy_text(const std::vector<std::string>& domain_list, const IpAddress& address);

}  // namespace quorvi
