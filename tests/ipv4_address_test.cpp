#include "support/ipv4_address.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvi {
namespace {

TEST(ParseIpv4, StrictDottedQuadOnly) {
    using namespace std::string_literals;
    // The text read back from the parsed address is the text itself, so the byte order shows.
    for (std::string address : {"1.2.3.4", "0.0.0.0", "255.255.255.255", "10.0.100.7"}) {
        std::optional<std::uint32_t> parsed = parse_ipv4(address);
        ASSERT_TRUE(parsed) << address;
        EXPECT_EQ(format_ipv4(*parsed), address);
    }
    for (std::string text : {""s, "1.2.3"s, "1.2.3.4.5"s, "1.2.3.4."s, ".1.2.3.4"s, "1..2.3"s,
                             "256.0.0.1"s, "1.2.3.1000"s, "010.0.0.1"s, "1.2.3.00"s, " 1.2.3.4"s,
                             "1.2.3.4 "s, "1.2.3.4\0"s, "+1.2.3.4"s, "1.2.3.-4"s, "0x1.2.3.4"s,
                             "16909060"s, "\xEF\xBC\x91.2.3.4"s, "1.2.3.4 evil.example"s}) {
        EXPECT_FALSE(parse_ipv4(text)) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace quorvi
