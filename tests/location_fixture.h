#pragma once
// A small location database made by the writer, shared by the reader and command-line tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iplocation/address_number.h"
#include "iplocation/ipv6_location_writer.h"
#include "iplocation/ipv6_number.h"
#include "iplocation/location_writer.h"

namespace quorvi {

// Repeated pairs and countries make the writer use both kinds of redirect, one of them nested:
// 4.0.0.0 points (0x01) at the data of 1.0.1.0, whose country is itself a 0x02 redirect.
inline std::vector<LocationRange> sample_ranges() {
    return {
        {ipv4(1, 0, 0, 0), ipv4(1, 0, 0, 255), "中国", "电信"},
        {ipv4(1, 0, 1, 0), ipv4(1, 0, 1, 255), "中国", "联通"},
        {ipv4(2, 0, 0, 0), ipv4(2, 0, 0, 255), "美国", "QVIP.NET"},
        {ipv4(3, 0, 0, 0), ipv4(3, 0, 0, 0), "中国", "电信"},
        {ipv4(4, 0, 0, 0), ipv4(4, 0, 0, 255), "中国", "联通"},
        {ipv4(5, 0, 0, 0), ipv4(5, 0, 0, 255), "日本", " qvip.net "},
        {ipv4(6, 0, 0, 0), ipv4(6, 0, 0, 255), "香港", "香港"},
        {ipv4(7, 0, 0, 0), ipv4(7, 0, 0, 255), "", "骨干网"},
        {ipv4(8, 8, 8, 0), ipv4(8, 8, 8, 255), "美国", "QVIP.NET"},
        {ipv4(9, 0, 0, 0), ipv4(9, 0, 0, 255), "韩国", "\xE3\x80\x80Qvip.Net"},
        {ipv4(198, 51, 100, 0), ipv4(198, 51, 100, 255), "文档示例地址", "QVIP.NET"},
        {ipv4(200, 0, 0, 0), ipv4(255, 255, 255, 255), "保留地址", "QVIP.NET"},
    };
}

inline std::string sample_database() {
    return write_location_database(sample_ranges()).value();
}

inline void write_sample_database(const std::filesystem::path& path) {
    std::string bytes = sample_database();
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// IPv6 ranges with a gap between them, two neighbours of the same country, and one range that
// reaches the highest address.
inline std::vector<Ipv6LocationRange> sample_ipv6_ranges() {
    return {
        {ipv6(0x2001, 0xdb8), ipv6_block_end(ipv6(0x2001, 0xdb8), 32), "文档示例地址"},
        {ipv6(0x2400, 0xcb00), ipv6_block_end(ipv6(0x2400, 0xcb00), 32), "美国"},
        {ipv6(0x2400, 0xcb01), ipv6_block_end(ipv6(0x2400, 0xcb01), 32), "美国"},
        {ipv6(0x240e), ipv6_block_end(ipv6(0x240e), 20), "中国"},
        {ipv6(0x2a00, 0x1450), ipv6_block_end(ipv6(0x2a00, 0x1450), 29), "爱尔兰"},
        {ipv6(0xff00), kHighestIpv6, "组播地址"},
    };
}

inline void write_sample_ipv6_database(const std::filesystem::path& path) {
    std::string bytes = write_ipv6_location_database(sample_ipv6_ranges()).value();
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace quorvi
