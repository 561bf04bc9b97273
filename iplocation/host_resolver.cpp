/*
 * Formats the address that resolve_ipv4 finds for a host as dotted text, or the empty text when it
 * finds none.
 */
#include "iplocation/host_resolver.h"

#include "support/ipv4_address.h"

namespace quorvi {

std::string resolve_first_ipv4(const std::string& host) {
    std::optional<std::uint32_t> address = resolve_ipv4(host);
    return address ? format_ipv4(*address) : std::string();
}

}  // namespace quorvi
