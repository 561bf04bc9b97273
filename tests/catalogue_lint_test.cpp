/*
 * Tests the catalogue linter from two sides: lint_catalogue on text built from a finding-free
 * catalogue with one thing broken per case, and the lint command run through run_command_line on
 * files and served addresses. Each LintCase replaces every occurrence of some strings in
 * clean_catalogue and expects one finding of a given severity on a given catalogue line with a
 * given message part, plus an exact total of findings. The command tests check the compiler-style
 * output, the JSON report, the --as-backup option, and exit statuses of 0 for warnings alone, 1
 * for errors and 4 for a source that cannot be read.
 */
#include "app/catalogue_lint.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "cli_run.h"
#include "http_test_server.h"
#include "source/enciphered_value.h"
#include "support/text.h"
#include "temp_dir.h"
#include "text/interface_text.h"

namespace quorvi {
namespace {

// lint() deciphers advert values with this phrase, which is also the phrase kUnreadableAdvert is
// enciphered with, so that value deciphers in the cases.
constexpr std::string_view kPassPhrase = "lint-test";

// A catalogue without a finding; the cases below each break one thing in it. Line numbers:
// 1 [quorvi], 2 Group, 3 [Games], 5 its ID, 6 and 7 its entries, 8 [Reverse proxy], 10 its ID,
// 11 its IPLIST, 12 its entry, 13 [Announcement], 16 [quorvi_ad], 17 show, 18 size,
// 19 [language], 20 Current_Version_EN, ..., 64 the end marker.
std::string clean_catalogue() {
    // Every line ends with CR LF, since a catalogue linted without the backup option gets an error
    // for LF-only line ends.
    std::string text =
        "[quorvi]\r\n"
        "Group=Games,|,Reverse proxy\r\n"
        "[Games]\r\n"
        "ZH=游戏\r\n"
        "ID=101,102\r\n"
        "101=Store|商店|1.2.3.4,5.6.7.8|store.example.net,api.example.net|Tips.|提示。|443\r\n"
        "102=Updates|更新|9.9.9.9|update.example.net|Tips.|提示。|80\r\n"
        "[Reverse proxy]\r\n"
        "ZH=反向代理\r\n"
        "ID=201\r\n"
        "IPLIST=127.0.0.1\r\n"
        "201=Proxy|代理|ignored|proxy.example.com|Tips.|提示。|80\r\n"
        "[Announcement]\r\n"
        "EN=Welcome.\r\n"
        "SC=欢迎。\r\n"
        "[quorvi_ad]\r\n"
        "show=null\r\n"
        "size=0\r\n"
        "[language]\r\n";
    // Each interface text key gets an _EN and an _SC line whose value is the key itself, so the
    // number of keys decides which line the end marker lands on, and a missing key is easy to
    // produce by deleting one of these lines.
    for (std::string_view key : kInterfaceTextKeys) {
        text += std::string(key) + "_EN=" + std::string(key) + "\r\n";
        text += std::string(key) + "_SC=" + std::string(key) + "\r\n";
    }
    // The end marker comes last, followed by its own CR LF, so a case that renames or removes it
    // leaves the rest of the layout unchanged.
    return text + "#end_quorvi\r\n";
}

// as_backup defaults to false, which is why LF-only line ends are an error here but not in
// LfLineEndsAreFineForTheBackupAddress.
std::vector<LintFinding> lint(const std::string& text, bool as_backup = false) {
    return lint_catalogue(text, {as_backup, std::string(kPassPhrase)});
}

// Renders findings as "line: error: message" or "line: warning: message", one per line, so an
// empty string means no finding, and a failed expectation prints every finding that was made.
std::string describe(const std::vector<LintFinding>& findings) {
    std::string text;
    for (const LintFinding& finding : findings) {
        text += std::to_string(finding.line) +
                (finding.severity == LintSeverity::Error ? ": error: " : ": warning: ") +
                finding.message + "\n";
    }
    return text;
}

TEST(CatalogueLint, CleanCatalogueAndExampleHaveNoFinding) {
    EXPECT_EQ(describe(lint(clean_catalogue())), "");
    // A Unicode name with an ASCII form is written in that form.
    EXPECT_EQ(describe(lint(replace_all(clean_catalogue(), "api.example", "bücher.example"))), "");
    // IPv6 candidates in any RFC 4291 spelling, in the entries and in the IPLIST.
    for (std::string_view ipv6 : {"2001:db8::1", "2001:DB8:0:0:0:0:0:1", "::ffff:1.2.3.4", "::1"}) {
        // Each IPv6 spelling takes the place of entry 101's second address and is also appended to
        // the IPLIST, so both places accept it.
        std::string text = replace_all(clean_catalogue(), "5.6.7.8", ipv6);
        text = replace_all(text, "IPLIST=127.0.0.1", "IPLIST=127.0.0.1," + std::string(ipv6));
        EXPECT_EQ(describe(lint(text)), "") << ipv6;
    }
    // Opening in binary keeps the example's CR LF line ends as they are, since converting them
    // would give LF-only errors.
    std::ifstream example(cli::kExampleCatalogue, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
    // An unreadable example would yield an empty string, so the test stops here instead of linting
    // nothing.
    ASSERT_FALSE(text.empty());
    // The example is linted with configured_pass_phrase rather than kPassPhrase.
    EXPECT_EQ(describe(lint_catalogue(text, {false, configured_pass_phrase()})), "");
}

// line is the catalogue line the finding must carry; 0 stands for a finding without a line, which
// the command prints as "file: error: ...". message_part only has to appear inside the finding's
// message.
struct LintCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> replacements;  // every occurrence
    std::size_t line;
    LintSeverity severity;
    const char* message_part;
    std::size_t findings;  // in all: a mistake may show in more than one place
};

// googletest calls PrintTo to show a parameter, so a failing case is named by its name instead of
// a dump of its fields.
void PrintTo(const LintCase& c, std::ostream* out) {
    *out << c.name;
}

class CatalogueLintCase : public ::testing::TestWithParam<LintCase> {};

TEST_P(CatalogueLintCase, IsFoundOnItsLine) {
    const LintCase& c = GetParam();
    std::string text = clean_catalogue();
    for (const auto& [from, to] : c.replacements) {
        // A replacement that matched nothing would leave the clean catalogue and let the case test
        // nothing, so each one must match before it is applied.
        ASSERT_TRUE(contains(text, from)) << from;
        text = replace_all(text, from, to);
    }
    std::vector<LintFinding> findings = lint(text);
    // The expected finding may be any of those reported; the exact total is checked separately,
    // because one mistake can show up on several lines.
    bool found = std::any_of(findings.begin(), findings.end(), [&](const LintFinding& finding) {
        return finding.line == c.line && finding.severity == c.severity &&
               contains(finding.message, c.message_part);
    });
    EXPECT_TRUE(found) << describe(findings);
    EXPECT_EQ(findings.size(), c.findings) << describe(findings);
}

// The value deciphers with the test phrase but is not an http or https address, so it triggers
// "not an http or https address", whereas "0011223344" in AdvertNotDeciphering does not decipher
// at all.
const std::string kUnreadableAdvert = encipher("javascript:alert(1)", kPassPhrase);

// Short names keep each row of the table on one line.
constexpr auto E = LintSeverity::Error;
constexpr auto W = LintSeverity::Warning;

INSTANTIATE_TEST_SUITE_P(
    Mistakes, CatalogueLintCase,
    ::testing::Values(
        LintCase{"NoEndMarker", {{"#end_quorvi", "#end"}}, 0, E, "no end marker", 1},
        LintCase{"LfLineEnds", {{"\r\n", "\n"}}, 1, E, "LF only (64 lines)", 1},
        // Nothing after the zero byte is read: the last text and the end marker are missing.
        LintCase{"ZeroByte",
                 {{"_SC=Hosts_rules_domain", std::string("_SC=\0", 5)}},
                 63,
                 E,
                 "zero byte",
                 3},
        LintCase{
            "NotUtf8", {{"Updates|", std::string("Up\xFF\xFE") + "dates|"}}, 7, E, "not UTF-8", 1},
        LintCase{"SixFields", {{"提示。|443", "提示。"}}, 6, E, "has 6 fields", 1},
        LintCase{"TrailingBar", {{"提示。|443", "提示。|"}}, 6, E, "adds no empty field", 1},
        LintCase{"IdWithoutLine",
                 {{"ID=101,102", "ID=101,103,102"}},
                 5,
                 E,
                 "the menu stops here and never shows 102",
                 1},
        LintCase{
            "LeadingZero", {{"ID=101", "ID=0101"}, {"\n101=", "\n0101="}}, 5, E, "leading zero", 1},
        LintCase{"NotANumber",
                 {{"ID=101", "ID=1x1"}, {"\n101=", "\n1x1="}},
                 5,
                 E,
                 "not a decimal number",
                 1},
        LintCase{"FixedCommandId",
                 {{"ID=101", "ID=61536"}, {"\n101=", "\n61536="}},
                 5,
                 E,
                 "command \"exit\"",
                 1},
        LintCase{"CommaInGroupName",
                 {{"Group=Games", "Group=Games,Extra"}, {"[Games]", "[Games,Extra]"}},
                 3,
                 E,
                 "holds \",\"",
                 3},
        LintCase{
            "BlankAroundGroupName", {{"|,Reverse", "|, Reverse"}}, 2, E, "blanks around a name", 2},
        LintCase{"QuorviInOtherCase",
                 {{"[quorvi]", "[Quorvi]"}},
                 1,
                 E,
                 "differs from [quorvi] only in letter case",
                 4},
        LintCase{"AddressNotDotted", {{"5.6.7.8", "5.6.7"}}, 6, E, "address \"5.6.7\"", 1},
        LintCase{"Ipv6Malformed",
                 {{"5.6.7.8", "2001:db8:::1"}},
                 6,
                 E,
                 "address \"2001:db8:::1\" is neither a dotted IPv4 address",
                 1},
        LintCase{"Ipv6InBrackets", {{"5.6.7.8", "[2001:db8::1]"}}, 6, E, "is neither", 1},
        LintCase{"Ipv6ZoneIndex",
                 {{"5.6.7.8", "fe80::1%eth0"}},
                 6,
                 E,
                 "address \"fe80::1%eth0\" has a zone index (\"%eth0\")",
                 1},
        LintCase{"IpListZoneIndex",
                 {{"IPLIST=127.0.0.1", "IPLIST=fe80::1%2"}},
                 11,
                 E,
                 "has a zone index (\"%2\")",
                 1},
        LintCase{"HostNameAsAddress", {{"9.9.9.9", "dns.example"}}, 7, E, "\"dns.example\"", 1},
        LintCase{"IpListAddress",
                 {{"IPLIST=127.0.0.1", "IPLIST=127.0.0.256"}},
                 11,
                 E,
                 "address \"127.0.0.256\"",
                 1},
        LintCase{"DomainWithBlank",
                 {{"api.example.net", "api example.net"}},
                 6,
                 E,
                 "\"api example.net\"",
                 1},
        LintCase{"DomainWithHash",
                 {{"api.example.net", "api#example.net"}},
                 6,
                 E,
                 "\"api#example.net\"",
                 1},
        LintCase{
            "DomainEmptyLabel", {{"api.example.net", "api..example.net"}}, 6, E, "empty label", 1},
        LintCase{"DomainIsAddress",
                 {{"api.example.net", "0.0.0.0"}},
                 6,
                 E,
                 "\"0.0.0.0\" is an IP address",
                 1},
        LintCase{"DomainIsIpv6Address",
                 {{"api.example.net", "2001:db8::1"}},
                 6,
                 E,
                 "\"2001:db8::1\" is an IP address",
                 1},
        LintCase{"DomainIsLocalhost",
                 {{"api.example.net", "localhost"}},
                 6,
                 E,
                 "\"localhost\" is a name the computer keeps for itself",
                 1},
        LintCase{"DomainWithoutAsciiForm",
                 {{"api.example.net", "\xEE\x80\x80.example.net"}},
                 6,
                 E,
                 "has no ASCII (IDNA) form",
                 1},
        LintCase{"DomainMixingScripts",
                 {{"api.example.net", "аpi.example.net"}},
                 6,
                 W,
                 "\"аpi.example.net\" mixes Cyrillic and Latin letters in its label \"аpi\": it "
                 "may pass for another name; the hosts file gets xn--pi-6kc.example.net",
                 1},
        LintCase{"DomainMixingScriptsInAsciiForm",
                 {{"api.example.net", "xn--pi-6kc.example.net"}},
                 6,
                 W,
                 "in its label \"аpi\"",
                 1},
        LintCase{"PortTooLarge", {{"|443", "|65536"}}, 6, E, "port \"65536\"", 1},
        LintCase{"PortZero", {{"|443", "|0"}}, 6, E, "port \"0\"", 1},
        LintCase{"PortWithLetter", {{"|443", "|44o"}}, 6, E, "port \"44o\"", 1},
        LintCase{"InterfaceTextMissing", {{"Check_SC=Check\r\n", ""}}, 19, E, "\"Check_SC\"", 1},
        LintCase{"KeyBeforeFirstSection",
                 {{"[quorvi]\r\n", "stray=1\r\n[quorvi]\r\n"}},
                 1,
                 E,
                 "before the first section",
                 1},
        LintCase{"HeaderWithoutBracket",
                 {{"[Announcement]", "[Announcement"}},
                 13,
                 E,
                 "closing \"]\"",
                 3},
        LintCase{"AdvertNotDeciphering",
                 {{"show=null", "show=null\r\nurl=0011223344"}},
                 18,
                 E,
                 "does not decipher",
                 1},
        LintCase{"AdvertNotWebAddress",
                 {{"show=null", "show=null\r\nimg=" + kUnreadableAdvert}},
                 18,
                 E,
                 "not an http or https address",
                 1},
        LintCase{"AdvertShowRule", {{"show=null", "show=sometimes"}}, 17, E, "acts as \"null\"", 1},
        LintCase{"AdvertSize", {{"size=0", "size=12k"}}, 18, E, "not a decimal byte count", 1},
        LintCase{"IcoNotHex", {{"ZH=游戏", "ZH=游戏\r\nICO=XYZ"}}, 5, E, "not hex text", 1},
        LintCase{"IcoNotPicture", {{"ZH=游戏", "ZH=游戏\r\nICO=00FF"}}, 5, W, "not an icon", 1},
        LintCase{"RepeatedKey", {{"ZH=游戏", "ZH=游戏\r\nZH=游戏"}}, 5, W, "repeats line 4", 1},
        LintCase{"EntryNotListed", {{"ID=101,102", "ID=101"}}, 7, W, "never shows it", 1},
        LintCase{"IdInTwoGroups",
                 {{"ID=201", "ID=201,102"},
                  {"IPLIST=127.0.0.1", "IPLIST=127.0.0.1\r\n102=P|代理|x|p.example|T|T|80"}},
                 10,
                 W,
                 "listed by [Games] too",
                 1},
        LintCase{"GroupNotListed", {{",|,Reverse proxy", ""}}, 8, W, "not in the group list", 1},
        LintCase{"NoAnnouncement", {{"SC=欢迎。\r\n", ""}}, 13, W, "no announcement \"SC\"", 1},
        LintCase{"ShowWithoutPicture", {{"show=null", "show=weekend"}}, 17, W, "needs \"img\"", 1}),
    [](const ::testing::TestParamInfo<LintCase>& info) { return std::string(info.param.name); });

TEST(CatalogueLint, LfLineEndsAreFineForTheBackupAddress) {
    EXPECT_EQ(describe(lint(replace_all(clean_catalogue(), "\r\n", "\n"), true)), "");
}

// A leading byte-order mark and a leading '?' are both dropped, matching text_from_body, which
// turns a leading byte-order mark into '?'.
TEST(CatalogueLint, ByteOrderMarkAndLeadingQuestionMarkAreDropped) {
    EXPECT_EQ(describe(lint("\xEF\xBB\xBF" + clean_catalogue())), "");
    EXPECT_EQ(describe(lint("?" + clean_catalogue())), "");
}

// Gives each command test the HTTP test server and a temporary folder; write returns the path as a
// string because the command echoes it at the start of every output line.
class LintCommand : public WithHttpTestServer {
  protected:
    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::path path = dir_.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    TempDir dir_;
};

// Dropping "|443" leaves entry 101 with 6 fields, and removing the marker leaves a finding without
// a line. The output lists the lineless finding first, then the line-6 finding, then the counts,
// and the status is 1 because there are errors.
TEST_F(LintCommand, PrintsFindingsInCompilerFormAndFailsOnErrors) {
    std::string text = replace_all(clean_catalogue(), "提示。|443", "提示。");
    text = replace_all(text, "#end_quorvi", "");
    std::string file = write("broken.ini", text);
    cli::CliRun run = cli::run_command_line({"lint", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, file +
                           ": error: no end marker \"#end_quorvi\": the programs refuse the "
                           "whole catalogue\n" +
                           file +
                           ":6: error: entry 101 has 6 fields, needs 7 (English|Chinese|"
                           "addresses|domains|English tips|Chinese tips|port): choosing "
                           "it ends the programs with \"Data exception\"\n" +
                           file + ": 2 errors, 0 warnings\n");
}

// Removing the SC announcement draws only a warning, so the status is 0, and the summary uses the
// singular "1 warning".
TEST_F(LintCommand, WarningsAloneDoNotFail) {
    std::string file = write("warned.ini", replace_all(clean_catalogue(), "SC=欢迎。\r\n", ""));
    cli::CliRun run = cli::run_command_line({"lint", file});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out, file + ":13: warning: no announcement")) << run.out;
    EXPECT_TRUE(contains(run.out, file + ": 0 errors, 1 warning\n")) << run.out;
}

TEST_F(LintCommand, JsonAndBackupOption) {
    std::string file = write("lf.ini", replace_all(clean_catalogue(), "\r\n", "\n"));
    cli::CliRun primary = cli::run_command_line({"--json", "lint", file});
    EXPECT_EQ(primary.status, 1);
    nlohmann::json report = nlohmann::json::parse(primary.out);
    EXPECT_EQ(report["errors"], 1);
    EXPECT_EQ(report["warnings"], 0);
    EXPECT_EQ(report["findings"][0]["line"], 1);
    EXPECT_EQ(report["findings"][0]["severity"], "error");
    EXPECT_EQ(cli::run_command_line({"lint", "--as-backup", file}).status, 0);
    EXPECT_EQ(cli::run_command_line({"--as-backup", "lint", file}).status, 0);
    EXPECT_EQ(cli::run_command_line({"--as-backup", "menu"}).status, 2);
}

// The served gzip catalogue lints clean, so the body is decoded before it is checked; an address
// that cannot be reached and a missing file both give status 4, with no findings printed.
TEST_F(LintCommand, ReadsAddressesAndReportsWhatCannotBeRead) {
    cli::CliRun served = cli::run_command_line({"lint", url("/catalogue-gzip")});
    EXPECT_EQ(served.status, 0) << served.out << served.err;
    EXPECT_TRUE(contains(served.out, ": 0 errors, 0 warnings")) << served.out;
    cli::CliRun lf = cli::run_command_line({"lint", url("/catalogue-lf")});
    EXPECT_EQ(lf.status, 1);
    EXPECT_TRUE(contains(lf.out, url("/catalogue-lf") + ":1: error: line ends with LF only"))
        << lf.out;
    EXPECT_EQ(cli::run_command_line({"lint", closed_url("/catalogue")}).status, 4);
    EXPECT_EQ(cli::run_command_line({"lint", (dir_.path() / "missing.ini").string()}).status, 4);
}

}  // namespace
}  // namespace quorvi
