/*
 * Checks parse_ipv6 and format_ipv6 against each other: every accepted text must format to one
 * canonical lowercase form, and that form must parse back to the same address. A second test pins
 * the byte order of the parsed value, and a third lists texts that must be refused.
 */
#include "support/ipv6_address.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvi {
namespace {

// Each accepted text with the canonical text it formats back to: the examples of RFC 4291 and
// RFC 5952 first.
TEST(Ipv6Address, ParsesTheTextFormsAndFormatsCanonically) {
    const std::pair<std::string, std::string> cases[] = {
        {"ABCD:EF01:2345:6789:ABCD:EF01:2345:6789", "abcd:ef01:2345:6789:abcd:ef01:2345:6789"},
        {"2001:DB8:0:0:8:800:200C:417A", "2001:db8::8:800:200c:417a"},
        {"2001:DB8::8:800:200C:417A", "2001:db8::8:800:200c:417a"},
        {"FF01:0:0:0:0:0:0:101", "ff01::101"},
        {"0:0:0:0:0:0:0:1", "::1"},
        {"0:0:0:0:0:0:0:0", "::"},
        {"::", "::"},
        {"2001:0DB8:0000:CD30:0000:0000:0000:0000", "2001:db8:0:cd30::"},
        {"0:0:0:0:0:0:13.1.68.3", "::d01:4403"},
        {"::13.1.68.3", "::d01:4403"},
        {"0:0:0:0:0:FFFF:129.144.52.38", "::ffff:129.144.52.38"},
        {"::FFFF:129.144.52.38", "::ffff:129.144.52.38"},
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
        {"2001:db8:0000:0:1::1", "2001:db8::1:0:0:1"},
        {"2001:0db8:0:0:0:0:2:1", "2001:db8::2:1"},
        {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},
        {"2001:db8::1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},
        {"2001:0:0:1:0:0:0:1", "2001:0:0:1::1"},
        {"0:0:0:0:1:0:0:0", "::1:0:0:0"},
        {"1:0:0:0:0:0:0:0", "1::"},
        {"1::", "1::"},
        {"0:1:0:0:0:0:0:0", "0:1::"},
        {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
        {"::2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8"},
        {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304"},
        {"::ffff:0:1.2.3.4", "::ffff:0:1.2.3.4"},
        {"::ffff:0.0.0.0", "::ffff:0.0.0.0"},
        {"::fffe:1.2.3.4", "::fffe:102:304"},
        {"fe80::0001:00a0", "fe80::1:a0"},
    };
    for (const auto& [text, canonical] : cases) {
        std::optional<Ipv6Address> parsed = parse_ipv6(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(format_ipv6(*parsed), canonical) << text;
        // The canonical text must parse to the same address, so the formatter never writes text
        // the parser would refuse.
        EXPECT_EQ(parse_ipv6(canonical), parsed) << canonical;
    }
}

TEST(Ipv6Address, BytesAreInNetworkOrder) {
    // Each group is stored high byte first: group 102 gives bytes 1 and 2.
    EXPECT_EQ(parse_ipv6("102:304:506:708:90a:b0c:d0e:f10"),
              (Ipv6Address{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(parse_ipv6("::ffff:192.0.2.1"),
              (Ipv6Address{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 0, 2, 1}));
}

TEST(Ipv6Address, RefusesEverythingElse) {
    using namespace std::string_literals;
    // A dotted quad counts as two groups, so five groups before it are too few and seven are too
    // many.
    for (std::string text :
         {""s, ":"s, ":::"s, "1:::2"s, "1::2::3"s, "::1::"s,
          // too few or too many groups
          "1:2:3:4:5:6:7"s, "1:2:3:4:5:6:7:8:9"s, "1:2:3:4:5:6:7:8::"s, "::1:2:3:4:5:6:7:8"s,
          "1::2:3:4:5:6:7:8"s, "1:2:3:4:5:1.2.3.4"s, "1:2:3:4:5:6:7:1.2.3.4"s,
          "::1:2:3:4:5:6:1.2.3.4"s,
          // a single colon at either end, empty groups
          ":1::"s, "1::2:"s, "1:2:3:4:5:6:7:8:"s, ":1:2:3:4:5:6:7:8"s, "1:2::3:4:"s,
          // bad hex
          "12345::"s, "g::"s, "0x1::"s, "-1::"s, "1::+2"s, "1:2:3:4:5:6:7:８"s,
          // zone index, brackets, prefix length, blanks, control characters
          "fe80::1%eth0"s, "fe80::1%1"s, "::1%"s, "[::1]"s, "::1/128"s, " ::1"s, "::1 "s, "::1\0"s,
          "::1\n"s,
          // embedded IPv4 that is not a dotted quad or not at the end
          "1.2.3.4"s, "::1.2.3"s, "::1.2.3.04"s, "::256.1.1.1"s, "1.2.3.4::"s, "::1.2.3.4:5"s,
          "::ffff:1.2.3.4.5"s, "::1.2.3.4."s, "1.2.3.4::1"s}) {
        // PrintToString makes the embedded NUL and newline visible in a failure message.
        EXPECT_FALSE(parse_ipv6(text)) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace quorvi
