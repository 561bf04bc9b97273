/*
 * A constant table of fifteen IPv4 ranges, each with inclusive bounds and a description, built at
 * compile time from ipv4 values. The table follows the same ascending, disjoint rule that
 * write_location_database checks for its ranges.
 */
#pragma once
// Address ranges set aside for special purposes, with the Chinese description the database gives
// them instead of a country.
#include <array>
#include <cstdint>
#include <string_view>

#include "iplocation/address_number.h"

namespace quorvi {

// The description views string literals, so the table can be a constexpr array.
struct ReservedRange {
    std::uint32_t start;
    // Inclusive: the last row has start equal to end for one address, and the row before it
    // therefore stops one address short of it.
    std::uint32_t end;
    std::string_view description;
};

// Ascending and disjoint.
inline constexpr std::array<ReservedRange, 15> kReservedRanges{{
    {ipv4(0, 0, 0, 0), ipv4(0, 255, 255, 255), "本网络地址"},
    {ipv4(10, 0, 0, 0), ipv4(10, 255, 255, 255), "局域网"},
    {ipv4(100, 64, 0, 0), ipv4(100, 127, 255, 255), "运营商级NAT地址"},
    {ipv4(127, 0, 0, 0), ipv4(127, 255, 255, 255), "本机地址"},
    {ipv4(169, 254, 0, 0), ipv4(169, 254, 255, 255), "链路本地地址"},
    {ipv4(172, 16, 0, 0), ipv4(172, 31, 255, 255), "局域网"},
    {ipv4(192, 0, 0, 0), ipv4(192, 0, 0, 255), "协议保留地址"},
    {ipv4(192, 0, 2, 0), ipv4(192, 0, 2, 255), "文档示例地址"},
    {ipv4(192, 168, 0, 0), ipv4(192, 168, 255, 255), "局域网"},
    {ipv4(198, 18, 0, 0), ipv4(198, 19, 255, 255), "网络测试地址"},
    {ipv4(198, 51, 100, 0), ipv4(198, 51, 100, 255), "文档示例地址"},
    {ipv4(203, 0, 113, 0), ipv4(203, 0, 113, 255), "文档示例地址"},
    {ipv4(224, 0, 0, 0), ipv4(239, 255, 255, 255), "组播地址"},
    {ipv4(240, 0, 0, 0), ipv4(255, 255, 255, 254), "保留地址"},
    {ipv4(255, 255, 255, 255), ipv4(255, 255, 255, 255), "广播地址"},
}};

}  // namespace quorvi
