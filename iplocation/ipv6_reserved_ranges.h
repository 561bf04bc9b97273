#pragma once
// IPv6 ranges set aside for special purposes, with the description the database gives them
// instead of a country: the texts of the IPv4 reserved ranges where the purpose is the same.
#include <array>
#include <string_view>

#include "iplocation/ipv6_number.h"

namespace quorvi {

struct ReservedIpv6Range {
    Ipv6Address start;
    Ipv6Address end;
    std::string_view description;
};

// Ascending and disjoint. Outside 2000::/3 nothing is given out for the public network, so the
// rest of that space reads as reserved, as 240.0.0.0/4 does for IPv4. IPv4-mapped addresses
// (::ffff:0:0/96) lie in the first reserved block but are located as the IPv4 address they hold.
inline constexpr std::array<ReservedIpv6Range, 17> kReservedIpv6Ranges{{
    {ipv6(0), ipv6(0), "本网络地址"},
    {ipv6(0, 0, 0, 0, 0, 0, 0, 1), ipv6(0, 0, 0, 0, 0, 0, 0, 1), "本机地址"},
    {ipv6(0, 0, 0, 0, 0, 0, 0, 2), previous_ipv6(ipv6(0x64, 0xff9b)), "保留地址"},
    // The NAT64 prefixes 64:ff9b::/96 and 64:ff9b:1::/48.
    {ipv6(0x64, 0xff9b), ipv6_block_end(ipv6(0x64, 0xff9b, 1), 48), "协议保留地址"},
    {ipv6(0x64, 0xff9b, 2), ipv6_block_end(ipv6(0x1fff), 16), "保留地址"},
    // IETF protocol assignments (2001::/23), less the benchmarking block 2001:2::/48.
    {ipv6(0x2001), ipv6_block_end(ipv6(0x2001, 1), 32), "协议保留地址"},
    {ipv6(0x2001, 2), ipv6_block_end(ipv6(0x2001, 2), 48), "网络测试地址"},
    {ipv6(0x2001, 2, 1), ipv6_block_end(ipv6(0x2001), 23), "协议保留地址"},
    {ipv6(0x2001, 0xdb8), ipv6_block_end(ipv6(0x2001, 0xdb8), 32), "文档示例地址"},
    // 6to4 relays; the IPv4 address inside says nothing of where the relay stands.
    {ipv6(0x2002), ipv6_block_end(ipv6(0x2002), 16), "协议保留地址"},
    {ipv6(0x3fff), ipv6_block_end(ipv6(0x3fff), 20), "文档示例地址"},
    {ipv6(0x4000), ipv6_block_end(ipv6(0xfb00), 8), "保留地址"},
    {ipv6(0xfc00), ipv6_block_end(ipv6(0xfc00), 7), "局域网"},  // unique local addresses
    {ipv6(0xfe00), ipv6_block_end(ipv6(0xfe00), 9), "保留地址"},
    {ipv6(0xfe80), ipv6_block_end(ipv6(0xfe80), 10), "链路本地地址"},
    {ipv6(0xfec0), ipv6_block_end(ipv6(0xfec0), 10), "保留地址"},  // the retired site-local
    {ipv6(0xff00), kHighestIpv6, "组播地址"},
}};

}  // namespace quorvi
