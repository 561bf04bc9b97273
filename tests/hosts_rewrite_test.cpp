#include "hosts/hosts_rewrite.h"

#include <gtest/gtest.h>

#include <optional>

#include "hosts/entry_line.h"
#include "process_cpu_time.h"

namespace quorvi {
namespace {

IpAddress address_of(std::string_view text) {
    std::optional<IpAddress> address = parse_ip_address(text);
    EXPECT_TRUE(address) << text;
    return address.value_or(IpAddress{});
}

RewriteResult clean(std::string_view old_bytes, std::vector<std::string> domains,
                    CharacterSet charset = CharacterSet::utf8()) {
    return rewrite_hosts({old_bytes, std::move(domains), {}, RewriteMode::Clean, charset});
}

RewriteResult apply(std::string_view old_bytes, std::vector<std::string> domains,
                    std::string_view address) {
    return rewrite_hosts({old_bytes, std::move(domains), address_of(address), RewriteMode::Apply});
}

struct MatchCase {
    std::string domain;
    std::string line;
    std::optional<std::string> kept;  // what is left of the line; nothing when it is removed
};

// Only a whole name field after the address names a domain, in any ASCII letter case; the
// address field and comments are never matched.
TEST(HostsRewrite, DomainMatchKeepsUnrelatedNamesAndFindsEveryPin) {
    const std::vector<MatchCase> cases = {
        {"a.example", "1.2.3.4 a.example", std::nullopt},
        {"a.example", "1.2.3.4 cdn.a.example", "1.2.3.4 cdn.a.example"},
        {"a.example", "1.2.3.4 a.example.test", "1.2.3.4 a.example.test"},
        {"a.example", "1.2.3.4 xa.example", "1.2.3.4 xa.example"},
        {"a.example", "1.2.3.4 A.EXAMPLE", std::nullopt},
        {"A.Example", "1.2.3.4 a.eXample b.example", "1.2.3.4 b.example"},
        {"a.example", "1.2.3.4 b.example # a.example", "1.2.3.4 b.example # a.example"},
        {"a.example", "# a.example", "# a.example"},
        {"a.example", "  \t#pinned a.example, old", "  \t#pinned a.example, old"},
        {"one.example", "# ticket 42: one.example pinned by IT",
         "# ticket 42: one.example pinned by IT"},
        {"a.example", "1.2.3.4 a.example cdn.a.example", "1.2.3.4 cdn.a.example"},
        {"a.example", "1.2.3.4\ta.example\tb.example  # note", "1.2.3.4\tb.example  # note"},
        {"a.example", "1.2.3.4 b.example  a.example c.example", "1.2.3.4 b.example c.example"},
        {"a.example", "1.2.3.4 b.example a.example", "1.2.3.4 b.example"},
        {"a.example", "1.2.3.4 a.example a.example", std::nullopt},
        {"a.example", "1.2.3.4 a.example#comment", std::nullopt},
        {"a.example", "a.example 1.2.3.4", "a.example 1.2.3.4"},
        {"a.example", "a.example", "a.example"},
        {"a.example", "A.EXAMPLE a.example", std::nullopt},
        {"a.example", "   ", "   "},
        {"ea.com", "1.2.3.4 idea.com", "1.2.3.4 idea.com"},
    };
    for (const MatchCase& c : cases) {
        RewriteResult result = clean("127.0.0.1 localhost\n" + c.line + "\n", {c.domain});
        ASSERT_EQ(result.status, RewriteStatus::Rewritten);
        std::string expected = "127.0.0.1 localhost\r\n";
        if (c.kept) {
            expected += *c.kept + "\r\n";
        }
        EXPECT_EQ(result.bytes, expected) << c.domain << " in [" << c.line << "]";
        bool changed = !c.kept || *c.kept != c.line;
        EXPECT_EQ(result.removed,
                  changed ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.line;
    }
}

TEST(HostsRewrite, LineEndsAndEmptyLines) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "127.0.0.1 localhost\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\n\r\n\n\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\r\n", "a\r\nb\r\n"},
        {"a\r\r\nb\r", "a\r\nb\r\n"},
        {"127.0.0.1 localhost\r10.0.0.1 a.example\r",
         "127.0.0.1 localhost\r\n10.0.0.1 a.example\r\n"},
        {"a\n\rb\r\rc", "a\r\nb\r\nc\r\n"},
        {"   \n", "   \r\n"},
        {"\r\n\n", ""},
        {"\xEF\xBB\xBF"
         "a\n",
         "\xEF\xBB\xBF"
         "a\r\n"},
        {"\xEF\xBB\xBF",
         "\xEF\xBB\xBF"
         "127.0.0.1 localhost\r\n"},
    };
    for (const auto& [old_bytes, expected] : cases) {
        RewriteResult result = clean(old_bytes, {"z.example"});
        ASSERT_EQ(result.status, RewriteStatus::Rewritten);
        EXPECT_EQ(result.bytes, expected) << old_bytes;
        EXPECT_TRUE(result.removed.empty());
    }
}

TEST(HostsRewrite, ApplyReplacesOldEntriesAndAppendsNewOnes) {
    RewriteResult result = apply("127.0.0.1 localhost\n\n10.0.0.1 a.example\n10.0.0.2 c.example",
                                 {"a.example", "b.example"}, "10.0.0.7");
    ASSERT_EQ(result.status, RewriteStatus::Rewritten);
    EXPECT_EQ(result.bytes,
              "127.0.0.1 localhost\r\n10.0.0.2 c.example\r\n"
              "10.0.0.7 a.example\r\n\r\n10.0.0.7 b.example\r\n\r\n");
    EXPECT_EQ(result.removed, std::vector<std::string>{"10.0.0.1 a.example"});
    EXPECT_EQ(result.added, (std::vector<std::string>{"10.0.0.7 a.example", "10.0.0.7 b.example"}));

    RewriteResult empty_file = apply("", {"a.example"}, "10.0.0.7");
    EXPECT_EQ(empty_file.bytes, "127.0.0.1 localhost\r\n10.0.0.7 a.example\r\n\r\n");
}

TEST(HostsRewrite, ApplyTwiceThenCleanLeavesTheUsersLines) {
    const std::string original = "127.0.0.1 localhost\n1.1.1.1 mine.example # a.example\n";
    const std::vector<std::string> domains = {"b.example", "a.example"};
    RewriteResult first = apply(original, domains, "10.0.0.1");
    RewriteResult second = apply(first.bytes, domains, "10.0.0.2");
    ASSERT_EQ(second.status, RewriteStatus::Rewritten);
    EXPECT_EQ(second.bytes,
              "127.0.0.1 localhost\r\n1.1.1.1 mine.example # a.example\r\n"
              "10.0.0.2 b.example\r\n\r\n10.0.0.2 a.example\r\n\r\n");
    EXPECT_EQ(second.removed.size(), 2u);

    RewriteResult cleaned = clean(second.bytes, domains);
    EXPECT_EQ(cleaned.bytes, "127.0.0.1 localhost\r\n1.1.1.1 mine.example # a.example\r\n");
    EXPECT_TRUE(cleaned.added.empty());
}

TEST(HostsRewrite, DomainListEdgeCases) {
    // Apply with nothing valid to write refuses instead of reporting success.
    EXPECT_EQ(apply("x\n", {}, "10.0.0.1").status, RewriteStatus::NoWritableDomain);
    EXPECT_EQ(apply("x\n", {"", "bad name"}, "10.0.0.1").status, RewriteStatus::NoWritableDomain);
    // Clean with an empty list still normalises the file.
    EXPECT_EQ(clean("x\n\ny", {}).bytes, "x\r\ny\r\n");

    // An empty name would match everything in the original rule; unsafe names never reach the
    // file, and a repeated name gets one line.
    RewriteResult result = apply(
        "1.1.1.1 keep.example\n",
        {"a.example", "", "bad name", "x#y", "tab\tname", "ctl\x01", "new\nline", "a.example"},
        "10.0.0.1");
    ASSERT_EQ(result.status, RewriteStatus::Rewritten);
    EXPECT_EQ(result.bytes, "1.1.1.1 keep.example\r\n10.0.0.1 a.example\r\n\r\n");
    EXPECT_EQ(result.skipped_domains.size(), 5u);
}

// Entry lines hold one text per address, whatever spelling was chosen, so that a later apply or
// a pin review reads the same line.
TEST(HostsRewrite, EntryLinesHoldTheCanonicalAddress) {
    const std::pair<std::string, std::string> cases[] = {
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {"10.0.0.7", "10.0.0.7"},
        {"::1", "::1"},
        {"2001:DB8:0:0:0:0:0:1", "2001:db8::1"},
        {"2001:0db8:0000:0001:0000:0000:0000:0001", "2001:db8:0:1::1"},
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
        {"::FFFF:102:304", "::ffff:1.2.3.4"},
        {"64:ff9b::1.2.3.4", "64:ff9b::102:304"},
    };
    for (const auto& [chosen, written] : cases) {
        RewriteResult result = apply("x\n", {"a.example"}, chosen);
        ASSERT_EQ(result.status, RewriteStatus::Rewritten) << chosen;
        EXPECT_EQ(result.bytes, "x\r\n" + written + " a.example\r\n\r\n") << chosen;
        EXPECT_EQ(copy_text({"a.example"}, address_of(chosen)), written + " a.example\r\n")
            << chosen;
    }
}

// An IPv6 pin takes the place of every earlier line of the entry's names, of either family, and
// leaves every other line as it was: the system's own IPv6 lines, scoped addresses it does not
// write itself, comments.
TEST(HostsRewrite, Ipv6PinReplacesTheNamesLinesAndKeepsTheRest) {
    const std::vector<MatchCase> cases = {
        {"a.example", "::1 localhost ip6-localhost ip6-loopback",
         "::1 localhost ip6-localhost ip6-loopback"},
        {"a.example", "fe00::0 ip6-localnet", "fe00::0 ip6-localnet"},
        {"a.example", "fe80::1%lo0 localhost", "fe80::1%lo0 localhost"},
        {"a.example", "2001:db8::9 a.example", std::nullopt},
        {"a.example", "2001:DB8::1 A.EXAMPLE", std::nullopt},
        {"a.example", "fe80::1%eth0\ta.example", std::nullopt},
        {"a.example", "1.2.3.4 a.example", std::nullopt},
        {"a.example", "::ffff:1.2.3.4 a.example b.example", "::ffff:1.2.3.4 b.example"},
        {"a.example", "2001:db8::9 b.example\ta.example # old", "2001:db8::9 b.example # old"},
        {"a.example", "2001:db8::9 b.example", "2001:db8::9 b.example"},
        {"a.example", "# 2001:db8::9 a.example", "# 2001:db8::9 a.example"},
        {"a.example", "a.example 2001:db8::9", "a.example 2001:db8::9"},
    };
    for (const MatchCase& c : cases) {
        RewriteResult result =
            apply("127.0.0.1 localhost\n" + c.line + "\n", {c.domain}, "2001:db8:0::1");
        ASSERT_EQ(result.status, RewriteStatus::Rewritten);
        std::string expected = "127.0.0.1 localhost\r\n";
        if (c.kept) {
            expected += *c.kept + "\r\n";
        }
        EXPECT_EQ(result.bytes, expected + "2001:db8::1 a.example\r\n\r\n") << c.line;
        // Clean takes out the same lines and writes none.
        EXPECT_EQ(clean("127.0.0.1 localhost\n" + c.line + "\n", {c.domain}).bytes, expected)
            << c.line;
    }
}

std::string utf16(std::u16string_view text, bool big_endian) {
    std::string bytes;
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(HostsRewrite, RefusesUtf16Files) {
    using namespace std::string_literals;
    const std::u16string chinese_first = u"# 主机文件\r\n127.0.0.1 localhost\r\n";
    const std::string refused[] = {
        "\xFF\xFE"
        "1\0.\0"s,
        "\xFE\xFF\0"
        "1"s,
        // Without a mark, whatever the first line holds, in either byte order.
        utf16(u"127.0.0.1 localhost\r\n# 注释", false),
        utf16(u"127.0.0.1 localhost\r\n", true),
        utf16(chinese_first, false),
        utf16(chinese_first, true),
        utf16(u"# " + std::u16string(1000, u'主') + u"\r\n1.2.3.4 a.example\r\n", false),
        "a\0"s,
        // A zero byte is no character of an 8-bit text: such a file is not text to edit.
        "1.2.3.4 a\n\0x\0y\n"s,
        "\0\nx y\n"s,
    };
    for (const std::string& bytes : refused) {
        RewriteResult result = clean(bytes, {"a.example"});
        EXPECT_EQ(result.status, RewriteStatus::Utf16Refused) << testing::PrintToString(bytes);
        EXPECT_TRUE(result.bytes.empty());
    }
    for (const std::string& bytes : {"x\n"s, "# 主机文件\n1.2.3.4 a\n"s, "# \xD6\xF7\xBB\xFA\n"s}) {
        EXPECT_EQ(clean(bytes, {"a.example"}).status, RewriteStatus::Rewritten)
            << testing::PrintToString(bytes);
    }
}

// Fields split at whole characters only: in a double-byte code page 0x81 0x23 is one character
// whose second byte happens to be "#", and 0x81 0x20 one whose second byte is a blank.
TEST(HostsRewrite, FieldsSplitAtWholeCharacters) {
    const CharacterSet double_byte = CharacterSet::double_byte_high_bit();
    const std::string hash_inside = "1.2.3.4 b.example \x81# a.example";
    EXPECT_EQ(clean(hash_inside, {"a.example"}, double_byte).bytes, "1.2.3.4 b.example \x81#\r\n");
    // In UTF-8 0x81 is a stray byte of its own, so the "#" after it starts a comment.
    EXPECT_EQ(clean(hash_inside, {"a.example"}).bytes, hash_inside + "\r\n");

    const std::string blank_inside = "1.2.3.4 b\x81 a.example";
    EXPECT_EQ(clean(blank_inside, {"a.example"}, double_byte).bytes, blank_inside + "\r\n");
    EXPECT_EQ(clean(blank_inside, {"a.example"}).bytes, "1.2.3.4 b\x81\r\n");

    // Double-byte text around the names survives byte for byte.
    const std::string gbk = "1.2.3.4 \xC0\xFD.example a.example # \xD7\xA2\xCA\xCD";
    EXPECT_EQ(clean(gbk, {"a.example"}, double_byte).bytes,
              "1.2.3.4 \xC0\xFD.example # \xD7\xA2\xCA\xCD\r\n");

    // UTF-8 on Linux: a multi-byte neighbour belongs to the field.
    EXPECT_EQ(clean("1.2.3.4 旧的a.example", {"a.example"}).bytes, "1.2.3.4 旧的a.example\r\n");
}

// Addresses and the system's own names in the list are never written, and the lines that hold
// them (the address field of every line, localhost, ad blocking) stay as they are.
TEST(HostsRewrite, AddressesAndSystemNamesInTheListAreSkipped) {
    const std::string hosts =
        "127.0.0.1 localhost\n0.0.0.0 ads.example\n::1 ip6-localhost ip6-loopback\n"
        "10.0.0.9 evil.example\n";
    // Unicode spellings count by their ASCII form: full-width digits and letters.
    const std::vector<std::string> never_written = {
        "0.0.0.0",       "localhost",       "127.0.0.1",         "::1",
        "ip6-localhost", "LocalHost.",      "app.localhost",     "127.1",
        "0x7f.0.0.1",    "2130706433",      "fe80::1",           "::ffff:10.0.0.9",
        "ip6-loopback",  "１２７.０.０.１", "ｌｏｃａｌｈｏｓｔ"};
    std::vector<std::string> listed = never_written;
    listed.insert(listed.begin() + 3, "evil.example");
    RewriteResult result = apply(hosts, listed, "10.0.0.5");
    ASSERT_EQ(result.status, RewriteStatus::Rewritten);
    EXPECT_EQ(result.bytes,
              "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n::1 ip6-localhost ip6-loopback\r\n"
              "10.0.0.5 evil.example\r\n\r\n");
    EXPECT_EQ(result.removed, std::vector<std::string>{"10.0.0.9 evil.example"});
    EXPECT_EQ(result.skipped_domains, never_written);

    RewriteResult cleaned = clean(hosts, listed);
    EXPECT_EQ(cleaned.bytes,
              "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n::1 ip6-localhost ip6-loopback\r\n");
    EXPECT_EQ(apply(hosts, {"localhost", "0.0.0.0"}, "10.0.0.5").status,
              RewriteStatus::NoWritableDomain);
}

// The computer's own name is kept like localhost: Debian's "127.0.1.1 myhost" line was rewritten
// when an entry listed myhost. The qualified form is asked for only when a name could be it.
TEST(HostsRewrite, TheComputersOwnNamesAreSkipped) {
    int qualified_asked = 0;
    MachineNames machine{{"myhost"}, [&] {
                             ++qualified_asked;
                             return std::optional<std::string>("MyHost.Example.Org.");
                         }};
    const std::string hosts = "127.0.0.1 localhost\n127.0.1.1 myhost.example.org myhost\n";
    struct Case {
        std::string name;
        bool skipped;
        int qualified_asked;
    };
    const Case cases[] = {
        {"myhost", true, 0},
        {"MYHOST.", true, 0},
        {"myhost.example.org", true, 1},
        {"myhost.example.org.", true, 1},
        {"myhost.example.net", false, 1},
        {"www.myhost.example.org", false, 0},
        {"myhostess.test", false, 0},
        {"other.test", false, 0},
    };
    for (const Case& c : cases) {
        qualified_asked = 0;
        RewriteRequest request{
            hosts, {c.name, "a.test"}, address_of("10.0.0.5"), RewriteMode::Apply};
        request.machine = &machine;
        RewriteResult result = rewrite_hosts(request);
        ASSERT_EQ(result.status, RewriteStatus::Rewritten) << c.name;
        EXPECT_EQ(result.skipped_domains,
                  c.skipped ? std::vector<std::string>{c.name} : std::vector<std::string>{})
            << c.name;
        EXPECT_TRUE(result.bytes.starts_with(
            "127.0.0.1 localhost\r\n127.0.1.1 myhost.example.org myhost\r\n"))
            << c.name << ": " << result.bytes;
        EXPECT_EQ(result.bytes.find("10.0.0.5 " + c.name + "\r\n") == std::string::npos, c.skipped)
            << c.name << ": " << result.bytes;
        EXPECT_EQ(qualified_asked, c.qualified_asked) << c.name;
        request.mode = RewriteMode::Clean;
        EXPECT_NE(rewrite_hosts(request).bytes.find("127.0.1.1 myhost.example.org myhost\r\n"),
                  std::string::npos)
            << c.name;
    }
    // This computer's own name, as the system gives it, is refused too.
    const MachineNames& own = this_machine_names();
    ASSERT_FALSE(own.names.empty());
    EXPECT_EQ(writable_domains({own.names.front(), "a.test"}).names,
              std::vector<std::string>{"a.test"});
}

std::string repeated(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Names reach the file in their ASCII form, the one resolvers ask for; lines an older version
// wrote with the Unicode spelling go too.
TEST(HostsRewrite, UnicodeNamesAreWrittenInTheirAsciiForm) {
    RewriteResult result = apply(
        "127.0.0.1 localhost\n10.0.0.1 bücher.example\n9.9.9.9 XN--BCHER-KVA.example\n",
        {"bücher.example", "Bücher.example", "xn--bcher-kva.example", "例子.测试", "plain.example"},
        "10.0.0.7");
    ASSERT_EQ(result.status, RewriteStatus::Rewritten);
    EXPECT_EQ(result.bytes,
              "127.0.0.1 localhost\r\n10.0.0.7 xn--bcher-kva.example\r\n\r\n"
              "10.0.0.7 xn--fsqu00a.xn--0zwm56d\r\n\r\n10.0.0.7 plain.example\r\n\r\n");
    EXPECT_EQ(result.removed, (std::vector<std::string>{"10.0.0.1 bücher.example",
                                                        "9.9.9.9 XN--BCHER-KVA.example"}));
    EXPECT_TRUE(result.skipped_domains.empty());

    // A name without an ASCII form is skipped like every name that cannot be written.
    const std::vector<std::string> no_ascii_form = {
        "a\xFF.example",                 // not UTF-8
        "\xEE\x80\x80.example",          // U+E000, a private-use character
        repeated("ü", 64) + ".example",  // a label of more than 63 characters
    };
    std::vector<std::string> listed = no_ascii_form;
    listed.push_back("ok.example");
    RewriteResult skipped = apply("1.1.1.1 a\xFF.example\n", listed, "10.0.0.7");
    ASSERT_EQ(skipped.status, RewriteStatus::Rewritten);
    EXPECT_EQ(skipped.bytes, "1.1.1.1 a\xFF.example\r\n10.0.0.7 ok.example\r\n\r\n");
    EXPECT_EQ(skipped.skipped_domains, no_ascii_form);
}

TEST(HostsName, AsciiFormOrWhyNotWritten) {
    struct Case {
        std::string name;
        std::string ascii;
        DomainNameProblem problem;
    };
    using P = DomainNameProblem;
    const Case cases[] = {
        {"One.Example", "One.Example", P::None},
        {"bücher.Example", "xn--bcher-kva.example", P::None},
        {"xn--bcher-kva.example", "xn--bcher-kva.example", P::None},
        {"localhost.example", "localhost.example", P::None},
        {"mylocalhost", "mylocalhost", P::None},
        {"1.2.3.4.5", "1.2.3.4.5", P::None},
        {"0x.example", "0x.example", P::None},
        {"", "", P::Unsafe},
        {"a b", "", P::Unsafe},
        {"a#b", "", P::Unsafe},
        {"a\x7F", "", P::Unsafe},
        {"a\xC3", "", P::NoAsciiForm},
        {"10.0.0.1", "", P::Address},
        {"2130706433", "", P::Address},
        {"0X7F.1", "", P::Address},
        {"2001:DB8::1", "", P::Address},
        {"::ffff:1.2.3.4", "", P::Address},
        {"localhost", "", P::LocalSystemName},
        {"LOCALHOST.", "", P::LocalSystemName},
        {"a.b.localhost", "", P::LocalSystemName},
        {"localhost.localdomain", "", P::LocalSystemName},
        {"localhost6.localdomain6", "", P::LocalSystemName},
        {"ip6-allrouters", "", P::LocalSystemName},
        {"broadcasthost", "", P::LocalSystemName},
    };
    for (const Case& c : cases) {
        HostsName name = hosts_name_of(c.name);
        EXPECT_EQ(name.problem, c.problem) << testing::PrintToString(c.name);
        EXPECT_EQ(name.ascii, c.ascii) << testing::PrintToString(c.name);
    }
    // IDNA maps the ideographic space to a blank (libidn2) or refuses it (Windows): either way
    // no blank reaches the file.
    EXPECT_NE(hosts_name_of("a\u3000b.例").problem, P::None);
}

// An entry of very many names against a hosts file of very many lines: every step must stay
// linear. The bound, in CPU seconds, is many times what a sanitizer build takes; comparing
// every name with every other one takes half a minute here.
TEST(HostsRewrite, ManyNamesAndLinesStayLinear) {
    constexpr int kNames = 100'000;
    std::vector<std::string> names;
    std::string hosts;
    for (int i = 0; i < kNames; ++i) {
        names.push_back("n" + std::to_string(i) + ".example");
        hosts += "10.0.0.1 N" + std::to_string(i) + ".Example other" + std::to_string(i) + "\n";
        hosts += "# n" + std::to_string(i) + ".example\n";
    }
    for (int i = 0; i < kNames; ++i) {
        names.push_back("N" + std::to_string(i) + ".EXAMPLE");  // the same names once more
    }
    double start = test::process_cpu_seconds();
    RewriteResult result = apply(hosts, names, "10.0.0.7");
    double seconds = test::process_cpu_seconds() - start;
    ASSERT_EQ(result.status, RewriteStatus::Rewritten);
    EXPECT_EQ(result.removed.size(), static_cast<std::size_t>(kNames));
    EXPECT_EQ(result.added.size(), static_cast<std::size_t>(2 * kNames));
    EXPECT_EQ(result.added.front(), "10.0.0.1 other0");
    EXPECT_EQ(result.added.back(), "10.0.0.7 n99999.example");
    EXPECT_TRUE(result.bytes.starts_with("10.0.0.1 other0\r\n# n0.example\r\n"));
    EXPECT_NE(result.bytes.find("other99999\r\n# n99999.example\r\n10.0.0.7 n0.example\r\n\r\n"),
              std::string::npos);
    EXPECT_TRUE(result.bytes.ends_with("10.0.0.7 n99999.example\r\n\r\n"));
    EXPECT_LT(seconds, 10.0);
}

TEST(CopyText, EntryLinesWithoutEmptyLines) {
    IpAddress address = address_of("10.0.0.7");
    EXPECT_EQ(copy_text({"a.example", "b.example"}, address),
              "10.0.0.7 a.example\r\n10.0.0.7 b.example\r\n");
    EXPECT_EQ(copy_text({}, address), "");
    EXPECT_EQ(copy_text({"a.example", "", "b c"}, address), "10.0.0.7 a.example\r\n");
}

}  // namespace
}  // namespace quorvi
