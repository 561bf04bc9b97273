// The hosts rewrite through the command line, as a user runs it: which lines and names apply and
// clean touch, against a catalogue with the example's interface texts and a hosts file in a temp
// directory.
#include <gtest/gtest.h>

#include <fstream>

#include "cli_run.h"
#include "location_fixture.h"
#include "process_cpu_time.h"
#include "support/file_io.h"
#include "support/text.h"
#include "temp_dir.h"

namespace quorvi::cli {
namespace {

// The example catalogue with one group of its own in place of the example's groups.
std::string catalogue_with(const std::string& entries, const std::string& ids) {
    std::string text = read_file_bytes(path_from_utf8(kExampleCatalogue)).value_or("");
    text = replace_all(text, "Group=Loopback,|,Reverse proxy,Games,Downloads", "Group=Names");
    return replace_all(text, "#end_quorvi",
                       "[Names]\r\nZH=名称\r\nID=" + ids + "\r\n" + entries + "\r\n#end_quorvi");
}

const std::string kEntries =
    "1=One|一|10.0.0.1|one.example,www.one.example|t|t|80\r\n"
    "5=Evil|恶|10.0.0.5|0.0.0.0,localhost,127.0.0.1,evil.example|t|t|80\r\n"
    "6=Books|书|10.0.0.6|bücher.example,\xEE\x80\x80.example|t|t|80\r\n"
    "7=Shop|店|10.0.0.7|xn--bcher-kva.example,plain.example|t|t|80\r\n";

struct HostsRewriteCli : ::testing::Test {
    TempDir dir;
    std::string catalogue = path_to_utf8(dir.path() / "catalogue.ini");
    std::string hosts = path_to_utf8(dir.path() / "hosts");
    std::string backups = path_to_utf8(dir.path() / "backups");

    HostsRewriteCli() { write(catalogue, catalogue_with(kEntries, "1,5,6,7")); }

    static void write(const std::string& path, std::string_view bytes) {
        std::ofstream(path_from_utf8(path), std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string hosts_content() const {
        return read_file_bytes(path_from_utf8(hosts)).value_or("<unreadable>");
    }
    CliRun run(std::vector<std::string> command) {
        std::vector<std::string> arguments = {"--source", catalogue, "--lang", "EN"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        arguments.insert(arguments.end(), {"--hosts-file", hosts, "--backup-dir", backups});
        return run_command_line(arguments);
    }
};

// Addresses and localhost in an entry's list are skipped with a message: the localhost and
// ad-blocking lines stay, and no address or localhost is pinned.
TEST_F(HostsRewriteCli, AddressesAndLocalhostInTheListAreSkipped) {
    write(hosts, "127.0.0.1 localhost\n0.0.0.0 ads.example\n");
    CliRun applied = run({"apply", "5", "10.0.0.5"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(hosts_content(),
              "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n10.0.0.5 evil.example\r\n\r\n");
    EXPECT_EQ(applied.err,
              "Skipped, an IP address is not a domain name and stays as it is: 0.0.0.0\n"
              "Skipped, a name this computer keeps for itself stays as it is: localhost\n"
              "Skipped, an IP address is not a domain name and stays as it is: 127.0.0.1\n");

    ASSERT_EQ(run({"clean", "5"}).status, 0);
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
}

// Only names after the address are compared, in any letter case; comment lines stay.
TEST_F(HostsRewriteCli, OnlyNamesAfterTheAddressAreCompared) {
    const std::string kept = "# ticket 42: one.example pinned by IT\r\none.example 1.2.3.4\r\n";
    write(hosts, kept + "9.9.9.9 ONE.Example\n8.8.8.8 WWW.one.example other.example\n");
    CliRun applied = run({"apply", "1", "10.0.0.1"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(hosts_content(), kept +
                                   "8.8.8.8 other.example\r\n"
                                   "10.0.0.1 one.example\r\n\r\n10.0.0.1 www.one.example\r\n\r\n");

    write(hosts, kept + "9.9.9.9 ONE.Example\n8.8.8.8 WWW.one.example other.example\n");
    ASSERT_EQ(run({"clean", "1"}).status, 0);
    EXPECT_EQ(hosts_content(), kept + "8.8.8.8 other.example\r\n");
}

TEST_F(HostsRewriteCli, LoneCarriageReturnsEndLines) {
    write(hosts, "127.0.0.1 localhost\r10.0.0.1 a.example\r9.9.9.9 one.example\r");
    ASSERT_EQ(run({"clean", "1"}).status, 0);
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\r\n10.0.0.1 a.example\r\n");
}

// UTF-16 without a byte-order mark is refused whatever its first line holds.
TEST_F(HostsRewriteCli, Utf16WithoutMarkIsRefused) {
    const std::u16string text = u"# 主机文件\r\n127.0.0.1 localhost\r\n";
    for (bool big_endian : {false, true}) {
        std::string bytes;
        for (char16_t unit : text) {
            char high = static_cast<char>(unit >> 8);
            char low = static_cast<char>(unit & 0xFF);
            bytes += big_endian ? std::string{high, low} : std::string{low, high};
        }
        write(hosts, bytes);
        CliRun refused = run({"apply", "1", "10.0.0.1"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "The hosts file cannot be opened.\n");
        EXPECT_EQ(hosts_content(), bytes);
    }
}

// A Unicode name is written in its ASCII form; one without an ASCII form is skipped.
TEST_F(HostsRewriteCli, UnicodeNamesAreWrittenInTheirAsciiForm) {
    write(hosts, "127.0.0.1 localhost\n10.0.0.9 bücher.example\n");
    CliRun applied = run({"apply", "6", "10.0.0.6"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\r\n10.0.0.6 xn--bcher-kva.example\r\n\r\n");
    EXPECT_EQ(applied.err,
              "Domain name skipped, it has no ASCII (IDNA) form that resolvers could ask for: "
              "\xEE\x80\x80.example\n");
    ASSERT_EQ(run({"clean", "6"}).status, 0);
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\r\n");
}

// People read a name in its Unicode form, whichever form the catalogue gives, and beside it the
// ASCII form the file gets, which alone tells a Cyrillic "а" from a Latin "a".
TEST_F(HostsRewriteCli, NamesAreShownInTheirUnicodeAndAsciiForms) {
    write(catalogue, catalogue_with(kEntries + "8=Pay|付|10.0.0.8|pаypal.test,paypal.test|t|t|80",
                                    "1,5,6,7,8"));
    std::string database = path_to_utf8(dir.path() / "quorvi_IP.dat");
    write_sample_database(path_from_utf8(database));
    const std::pair<std::string, std::string> cases[] = {
        {"6", "\n  bücher.example (xn--bcher-kva.example)\n  \xEE\x80\x80.example\n"},
        {"7", "\n  bücher.example (xn--bcher-kva.example)\n  plain.example\n"},
        {"8", "\n  pаypal.test (xn--pypal-4ve.test)\n  paypal.test\n"},
    };
    for (const auto& [id, names] : cases) {
        CliRun shown =
            run_command_line({"--source", catalogue, "--db", database, "--lang", "EN", "show", id});
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_TRUE(shown.out.ends_with(names)) << id << shown.out;
    }
    write(hosts, "127.0.0.1 localhost\n");
    ASSERT_EQ(run({"apply", "7", "10.0.0.7"}).status, 0);
    EXPECT_EQ(hosts_content(),
              "127.0.0.1 localhost\r\n10.0.0.7 xn--bcher-kva.example\r\n\r\n"
              "10.0.0.7 plain.example\r\n\r\n");
}

// An entry of a hundred thousand names, from reading the catalogue to writing the file. The
// bound, in CPU seconds, is many times what a sanitizer build takes; comparing every name with
// every other one takes half a minute here.
TEST_F(HostsRewriteCli, EntryOfManyNamesIsAppliedQuickly) {
    constexpr int kNames = 100'000;
    std::string names;
    for (int i = 0; i < kNames; ++i) {
        names += (i > 0 ? ",n" : "n") + std::to_string(i) + ".example";
    }
    write(catalogue, catalogue_with("7=Many|多|10.0.0.7|" + names + "|t|t|80\r\n", "7"));
    write(hosts, "127.0.0.1 localhost\n10.0.0.1 n5.example\n");
    double start = test::process_cpu_seconds();
    CliRun applied = run({"apply", "7", "10.0.0.7"});
    double seconds = test::process_cpu_seconds() - start;
    ASSERT_EQ(applied.status, 0) << applied.err;
    std::string content = hosts_content();
    EXPECT_TRUE(content.starts_with("127.0.0.1 localhost\r\n10.0.0.7 n0.example\r\n\r\n"));
    EXPECT_TRUE(content.ends_with("10.0.0.7 n99999.example\r\n\r\n"));
    EXPECT_EQ(content.find("10.0.0.1"), std::string::npos);
    EXPECT_LT(seconds, 10.0);
}

}  // namespace
}  // namespace quorvi::cli
