/*
 * Tries the dotted-quad parser before the IPv6 one, so a text becomes an IpAddress of one family
 * with the other field left zero. Formatting, canonical text and comparison all go through that
 * one parse, so two spellings of one address print and compare alike.
 */
#include "support/ip_address.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "support/ipv4_address.h"

namespace quorvi {

std::optional<IpAddress> parse_ip_address(std::string_view text) {
    if (std::optional<std::uint32_t> ipv4 = parse_ipv4(text)) {
        // The unused field stays zero, so the defaulted == depends only on the family and the
        // field in use.
        return IpAddress{IpAddress::Family::Ipv4, *ipv4, {}};
    }
    if (std::optional<Ipv6Address> ipv6 = parse_ipv6(text)) {
        return IpAddress{IpAddress::Family::Ipv6, 0, *ipv6};
    }
    return std::nullopt;
}

std::string format_ip_address(const IpAddress& address) {
    return address.family == IpAddress::Family::Ipv4 ? format_ipv4(address.ipv4)
                                                     : format_ipv6(address.ipv6);
}

std::optional<std::string> canonical_address_text(std::string_view text) {
    std::optional<IpAddress> address = parse_ip_address(text);
    if (!address) {
        return std::nullopt;
    }
    return format_ip_address(*address);
}

bool same_address(std::string_view left, std::string_view right) {
    std::optional<IpAddress> first = parse_ip_address(left);
    // A left text that does not parse gives false even when the right one fails too, since first
    // is then empty.
    return first && first == parse_ip_address(right);
}

std::optional<std::uint32_t> mapped_ipv4(const Ipv6Address& address) {
    constexpr std::array<std::uint8_t, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (!std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin())) {
        return std::nullopt;
    }
    std::uint32_t ipv4 = 0;
    std::memcpy(&ipv4, address.data() + 12, sizeof ipv4);  // stays in network byte order
    return ipv4;
}

std::optional<std::string_view> zone_index_of(std::string_view text) {
    std::size_t percent = text.find('%');
    // Rejects a bare trailing "%" and any text whose part before it is not strict IPv6. The result
    // keeps the "%".
    if (percent == std::string_view::npos || percent + 1 == text.size() ||
        !parse_ipv6(text.substr(0, percent))) {
        return std::nullopt;
    }
    return text.substr(percent);
}

}  // namespace quorvi
