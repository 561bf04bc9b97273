#include "hosts/hosts_rewrite.h"

#include <gtest/gtest.h>

#include <optional>

#include "hosts/entry_line.h"

namespace quorvi {
namespace {

RewriteResult clean(std::string_view old_bytes, std::vector<std::string> domains,
                    CharacterSet charset = CharacterSet::utf8()) {
    return rewrite_hosts({old_bytes, std::move(domains), "", RewriteMode::Clean, charset});
}

RewriteResult apply(std::string_view old_bytes, std::vector<std::string> domains,
                    std::string_view address) {
    return rewrite_hosts({old_bytes, std::move(domains), address, RewriteMode::Apply});
}

struct MatchCase {
    std::string domain;
    std::string line;
    std::optional<std::string> kept;  // what is left of the line; nothing when it is removed
};

// Only a whole field names a domain; a comment-only line goes when it names it as a whole name.
TEST(HostsRewrite, DomainMatchKeepsUnrelatedNamesAndFindsEveryPin) {
    const std::vector<MatchCase> cases = {
        {"a.example", "1.2.3.4 a.example", std::nullopt},
        {"a.example", "1.2.3.4 cdn.a.example", "1.2.3.4 cdn.a.example"},
        {"a.example", "1.2.3.4 a.example.test", "1.2.3.4 a.example.test"},
        {"a.example", "1.2.3.4 xa.example", "1.2.3.4 xa.example"},
        {"a.example", "1.2.3.4 A.EXAMPLE", "1.2.3.4 A.EXAMPLE"},
        {"a.example", "1.2.3.4 b.example # a.example", "1.2.3.4 b.example # a.example"},
        {"a.example", "# a.example", std::nullopt},
        {"a.example", "  \t#pinned a.example, old", std::nullopt},
        {"a.example", "# cdn.a.example", "# cdn.a.example"},
        {"a.example", "# xa.example", "# xa.example"},
        {"a.example", "# a.example-old", "# a.example-old"},
        {"a.example", "1.2.3.4 a.example cdn.a.example", "1.2.3.4 cdn.a.example"},
        {"a.example", "1.2.3.4\ta.example\tb.example  # note", "1.2.3.4\tb.example  # note"},
        {"a.example", "1.2.3.4 b.example  a.example c.example", "1.2.3.4 b.example c.example"},
        {"a.example", "1.2.3.4 b.example a.example", "1.2.3.4 b.example"},
        {"a.example", "1.2.3.4 a.example a.example", std::nullopt},
        {"a.example", "1.2.3.4 a.example#comment", std::nullopt},
        {"a.example", "a.example 1.2.3.4", std::nullopt},
        {"a.example", "   ", "   "},
        {"ea.com", "1.2.3.4 idea.com", "1.2.3.4 idea.com"},
        {"例子.example", "1.2.3.4 例子.example 例.example", "1.2.3.4 例.example"},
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
        {"a\rb\r\n", "ab\r\n"},
        {"a\r\r\nb\r", "a\r\nb\r\n"},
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

TEST(HostsRewrite, RefusesAddressesThatAreNotDottedIpv4) {
    for (std::string address : {"10.0.0.256", "10.0.0", "010.0.0.1", "1.2.3.4 evil.example", "",
                                "::1", "1.2.3.4.", "1.2.3.4\n5.6.7.8 x", "1..2.3"}) {
        EXPECT_EQ(apply("x\n", {"a.example"}, address).status, RewriteStatus::InvalidAddress)
            << address;
    }
    for (std::string address : {"0.0.0.0", "255.255.255.255", "10.0.0.7"}) {
        EXPECT_EQ(apply("x\n", {"a.example"}, address).status, RewriteStatus::Rewritten) << address;
    }
}

TEST(HostsRewrite, RefusesUtf16Files) {
    using namespace std::string_literals;
    const std::string refused[] = {
        "\xFF\xFE"
        "1\0.\0"s,
        "\xFE\xFF\0"
        "1"s,
        // Without a mark: the first line has a zero in every other byte, in either byte order.
        "1\0"
        "2\0"
        "7\0"
        ".\0"
        "1\0\r\0\n\0"
        "#\0\x34\x4E"s,
        "\0"
        "1\0"
        "2\0"
        "7\0\r\0\n\0#"s,
        "a\0"s,
    };
    for (const std::string& bytes : refused) {
        RewriteResult result = clean(bytes, {"a.example"});
        EXPECT_EQ(result.status, RewriteStatus::Utf16Refused) << testing::PrintToString(bytes);
        EXPECT_TRUE(result.bytes.empty());
    }
    // A zero byte later in an 8-bit file, or a first line of one byte, is no sign of UTF-16.
    for (const std::string& bytes : {"1.2.3.4 a\n\0x\0y\n"s, "\0\nx y\n"s, "x\n"s}) {
        EXPECT_EQ(clean(bytes, {"a.example"}).status, RewriteStatus::Rewritten)
            << testing::PrintToString(bytes);
    }
}

// A search must not find the name inside a multi-byte character: in a double-byte code page
// 0x81 0x61 is one character whose second byte happens to be "a".
TEST(HostsRewrite, SearchesStepWholeCharacters) {
    const std::string comment =
        "# \x81"
        "a.example";
    EXPECT_EQ(clean(comment, {"a.example"}, CharacterSet::double_byte_high_bit()).bytes,
              comment + "\r\n");
    // In UTF-8 0x81 is a stray byte of its own, so the name that follows it is whole.
    EXPECT_EQ(clean(comment, {"a.example"}, CharacterSet::utf8()).bytes, "");

    // Double-byte text around the names survives byte for byte.
    const std::string gbk = "1.2.3.4 \xC0\xFD.example a.example # \xD7\xA2\xCA\xCD";
    EXPECT_EQ(clean(gbk, {"a.example"}, CharacterSet::double_byte_high_bit()).bytes,
              "1.2.3.4 \xC0\xFD.example # \xD7\xA2\xCA\xCD\r\n");

    // UTF-8 on Linux: a multi-byte neighbour is not a host-name character.
    EXPECT_EQ(clean("# 旧的a.example", {"a.example"}).bytes, "");
    EXPECT_EQ(clean("1.2.3.4 b.example # 注释 a.example", {"a.example"}).bytes,
              "1.2.3.4 b.example # 注释 a.example\r\n");
}

TEST(CopyText, EntryLinesWithoutEmptyLines) {
    EXPECT_EQ(copy_text({"a.example", "b.example"}, "10.0.0.7"),
              "10.0.0.7 a.example\r\n10.0.0.7 b.example\r\n");
    EXPECT_EQ(copy_text({}, "10.0.0.7"), "");
    EXPECT_EQ(copy_text({"a.example", "", "b c"}, "10.0.0.7"), "10.0.0.7 a.example\r\n");
    EXPECT_EQ(copy_text({"a.example"}, "10.0.0.7 x"), std::nullopt);
}

}  // namespace
}  // namespace quorvi
