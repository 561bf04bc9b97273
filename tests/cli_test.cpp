
/*
 * Drives the command line in-process across menu, show, locate, ipdb build, encipher, decipher,
 * apply and lint. It checks exit statuses, text and JSON output, and error messages in English and
 * Simplified Chinese. Most tests write a sample location database into a temporary directory and
 * pass it with --db; an IPv6 database named quorvi_IP6.dat is read from beside it. Statuses seen
 * here are 0 for success, 1 for a missing entry or failed work, 2 for usage, 3 for a data
 * exception, 4 for a catalogue that was not loaded and 5 for an unusable location database.
 * POSIX-only tests run the program as if writing to a terminal or to a pipe, and a local HTTP
 * server fixture serves catalogues for the primary and backup sources.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <sstream>

#include "cli_run.h"
#include "http_test_server.h"
#include "location_fixture.h"
#include "temp_dir.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "terminal_run_posix.h"
#endif

namespace quorvi::cli {
namespace {

const std::string& kExample = kExampleCatalogue;

CliRun run(std::vector<std::string> arguments) {
    return run_command_line(std::move(arguments));
}

TEST(Cli, MenuJsonOfTheExampleCatalogue) {
    CliRun result = run({"--source", kExample, "--lang", "EN", "--json", "menu"});
    ASSERT_EQ(result.status, 0) << result.err;
    nlohmann::json menu = nlohmann::json::parse(result.out);
    // Ten top-level items: groups, separators and commands, in catalogue order.
    ASSERT_EQ(menu.size(), 10u);
    EXPECT_EQ(menu[0]["kind"], "group");
    EXPECT_EQ(menu[0]["section"], "Downloads");
    EXPECT_EQ(menu[0]["entries"][0], (nlohmann::json{{"id", 302}, {"caption", "Mirror network"}}));
    EXPECT_EQ(menu[3], (nlohmann::json{{"kind", "separator"}, {"id", 61472}}));
    EXPECT_EQ(menu[4]["caption"], "Loopback");
    EXPECT_EQ(menu[6],
              (nlohmann::json{
                  {"kind", "command"}, {"id", 60001}, {"caption", "Copy the current hosts"}}));
    EXPECT_EQ(menu[9], (nlohmann::json{{"kind", "separator"}, {"id", 61456}}));
}

TEST(Cli, ShowJsonOfAnEntry) {
    TempDir dir;
    std::string database = (dir.path() / "quorvi_IP.dat").string();
    write_sample_database(database);
    CliRun result =
        run({"--source", kExample, "--db", database, "--lang", "SC", "--json", "show", "302"});
    ASSERT_EQ(result.status, 0) << result.err;
    nlohmann::json entry = nlohmann::json::parse(result.out);
    EXPECT_EQ(entry["group"], "Downloads");
    // The caption joins the program name, the group, the localized entry caption and the measuring
    // mode. The group name stays as written under SC.
    EXPECT_EQ(entry["caption"], "Quorvi Hosts Editor - Downloads - 镜像网络 - 测速模式: TCP");
    EXPECT_EQ(entry["tips"], "镜像地址。");
    EXPECT_EQ(entry["port"], 80);
    // The entry lists one address twice. show drops the repeat and keeps the first position, so
    // the address at index 0 keeps its own location.
    ASSERT_EQ(entry["addresses"].size(), 2u) << "the repeated address is listed once";
    EXPECT_EQ(entry["addresses"][1]["address"], "198.51.100.20");
    EXPECT_EQ(entry["addresses"][1]["location"], "文档示例地址");
    EXPECT_EQ(entry["addresses"][0]["location"], "保留地址");
    EXPECT_EQ(entry["domains"], (nlohmann::json{"mirror.example.org"}));
}

TEST(Cli, LocationsFollowTheLanguage) {
    TempDir dir;
    std::string database = (dir.path() / "quorvi_IP.dat").string();
    write_sample_database(database);

    CliRun english = run({"--source", kExample, "--db", database, "--lang", "EN", "show", "301"});
    ASSERT_EQ(english.status, 0) << english.err;
    // A text row puts two spaces before the address and two between the address and the location.
    EXPECT_NE(english.out.find("  8.8.8.8  United States\n"), std::string::npos) << english.out;

    // locate needs only the database, not a catalogue.
    CliRun located = run({"--db", database, "--lang", "EN", "--json", "locate", "1.0.1.9",
                          "8.8.8.8", "6.0.0.1", "0.0.0.1"});
    ASSERT_EQ(located.status, 0) << located.err;
    // location holds the database's own text whatever the language, while column follows --lang.
    // An address without an entry gets empty strings in both.
    EXPECT_EQ(nlohmann::json::parse(located.out), nlohmann::json::parse(R"([
                {"address": "1.0.1.9", "location": "中国 联通", "column": "China"},
                {"address": "8.8.8.8", "location": "美国", "column": "United States"},
                {"address": "6.0.0.1", "location": "香港", "column": "Hong Kong"},
                {"address": "0.0.0.1", "location": "", "column": ""}])"));

    CliRun chinese = run({"--db", database, "--lang", "SC", "locate", "1.0.1.9", "8.8.8.8"});
    // A bracketed second text appears only where the language's column differs from the stored
    // text: 中国联通 beside 中国 联通, while 美国 stands alone.
    EXPECT_EQ(chinese.out, "1.0.1.9  中国 联通  (中国联通)\n8.8.8.8  美国\n");
}

TEST(Cli, MissingLocationDatabaseStopsBeforePrinting) {
    TempDir dir;
    std::string missing = (dir.path() / "none.dat").string();
    CliRun show = run({"--source", kExample, "--db", missing, "--lang", "SC", "show", "302"});
    // Status 5 with nothing on standard output: the database is checked before any row is printed.
    EXPECT_EQ(show.status, 5);
    EXPECT_EQ(show.out, "");
    EXPECT_EQ(show.err, "IP库文件:" + missing + " 不存在 (若在压缩包内直接运行请解压后再运行!)\n");

    CliRun english = run({"--source", kExample, "--db", missing, "--lang", "EN", "show", "302"});
    EXPECT_EQ(english.status, 5);
    // The English message has its own wording and layout, including a blank line, rather than a
    // translation of the Chinese one.
    EXPECT_EQ(english.err, "IP library file(" + missing +
                               ") does not exist\n\nPlease do not contain any non-English / "
                               "non-numeric characters (folder path)\n");

    CliRun locate = run({"--db", missing, "locate", "8.8.8.8"});
    // locate stops with the same status when its database is missing.
    EXPECT_EQ(locate.status, 5);
    EXPECT_EQ(locate.out, "");
}

#ifndef _WIN32
// A database that is a pipe or a device ends the command at once with one message: a pipe used
// to block the read for good and /dev/zero to fill memory until bad_alloc. An IPv6 database
// that cannot be used leaves IPv6 addresses without a location, said once.
TEST(Cli, DatabasesThatAreNoFilesEndPromptly) {
    TempDir dir;
    const std::filesystem::path pipe = dir.path() / "pipe.dat";
    const std::filesystem::path zero = dir.path() / "zero.dat";
    // mkfifo makes a named pipe, and create_symlink then points a file name at a device, so both
    // paths look like ordinary database names.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::filesystem::path& database : {pipe, zero}) {
        auto start = std::chrono::steady_clock::now();
        CliRun show =
            run({"--source", kExample, "--db", database.string(), "--lang", "EN", "show", "302"});
        // The time bound makes a slow refusal fail the test, not only a wrong message.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(show.status, 5);
        EXPECT_EQ(show.out, "");
        EXPECT_EQ(show.err,
                  "The IP location database cannot be read (a folder, a pipe or a "
                  "device, or larger than 64 MiB): " +
                      database.string() + "\n");
    }

    // The IPv6 database is read from beside the IPv4 one, so this half uses a folder that holds
    // both.
    const std::filesystem::path beside = dir.path() / "db";
    std::filesystem::create_directory(beside);
    write_sample_database(beside / "quorvi_IP.dat");
    for (const char* kind : {"pipe", "zero", "junk"}) {
        std::filesystem::path ipv6 = beside / "quorvi_IP6.dat";
        // The file is removed each round, because mkfifo and create_symlink do not replace an
        // existing path.
        std::filesystem::remove(ipv6);
        if (kind == std::string_view("pipe")) {
            ASSERT_EQ(mkfifo(ipv6.c_str(), 0600), 0);
        } else if (kind == std::string_view("zero")) {
            std::filesystem::create_symlink("/dev/zero", ipv6);
        } else {
            std::ofstream(ipv6, std::ios::binary) << "not a database";
        }
        auto start = std::chrono::steady_clock::now();
        CliRun located = run({"--db", (beside / "quorvi_IP.dat").string(), "--lang", "SC", "locate",
                              "8.8.8.8", "2001:db8::1"});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << kind;
        // An unusable IPv6 database is not fatal. The status stays 0, the IPv4 address is still
        // located, the IPv6 address gets an empty location, and a single warning goes to standard
        // error.
        EXPECT_EQ(located.status, 0) << kind;
        EXPECT_EQ(located.out, "8.8.8.8  美国\n2001:db8::1  \n") << kind;
        EXPECT_EQ(located.err,
                  "无法使用IPv6位置库(它是文件夹、管道或设备,大于64 "
                  "MiB,或已损坏);IPv6地址将不显示位置: " +
                      ipv6.string() + "\n")
            << kind;
    }
}
#endif

TEST(Cli, IpdbBuildWritesADatabase) {
    TempDir dir;
    std::string geoip = (dir.path() / "geoip").string();
    std::string iso_codes = (dir.path() / "iso.json").string();
    std::string database = (dir.path() / "quorvi_IP.dat").string();
    // One range line: a start and an end as decimal integers, then a country code.
    std::ofstream(geoip, std::ios::binary) << "134744064,134744319,US\n";
    // The code list maps US to its English name.
    std::ofstream(iso_codes, std::ios::binary)
        << R"({"3166-1": [{"alpha_2": "US", "name": "United States"}]})";

    CliRun built =
        run({"ipdb", "build", "--out", database, "--geoip", geoip, "--iso-codes", iso_codes});
    ASSERT_EQ(built.status, 0) << built.err;
    CliRun located = run({"--db", database, "--lang", "SC", "locate", "8.8.8.8", "127.0.0.1"});
    EXPECT_EQ(located.out, "8.8.8.8  美国\n127.0.0.1  本机地址\n");

    CliRun unreadable = run({"ipdb", "build", "--out", database, "--geoip",
                             (dir.path() / "none").string(), "--iso-codes", iso_codes});
    // An unreadable input ends with status 1, and the message names the missing path.
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_NE(unreadable.err.find("none"), std::string::npos);
}

TEST(Cli, IpdbBuildsTheIpv6DatabaseThatLocateReadsBesideTheIpv4One) {
    TempDir dir;
    std::string geoip = (dir.path() / "geoip").string();
    std::string geoip6 = (dir.path() / "geoip6").string();
    std::string iso_codes = (dir.path() / "iso.json").string();
    std::string database = (dir.path() / "quorvi_IP.dat").string();
    std::ofstream(geoip, std::ios::binary) << "134744064,134744319,US\n";
    std::ofstream(geoip6, std::ios::binary)
        << "2001:4860::,2001:4860:ffff:ffff:ffff:ffff:ffff:ffff,US\n";
    std::ofstream(iso_codes, std::ios::binary)
        << R"({"3166-1": [{"alpha_2": "US", "name": "United States"}]})";
    // The IPv4 database is built first, because locate takes it with --db and finds the IPv6 file
    // beside it.
    ASSERT_EQ(run({"ipdb", "build", "--out", database, "--geoip", geoip, "--iso-codes", iso_codes})
                  .status,
              0);

    CliRun built =
        run({"--json", "ipdb", "build", "--ipv6", "--out", (dir.path() / "quorvi_IP6.dat").string(),
             "--geoip", geoip6, "--iso-codes", iso_codes});
    ASSERT_EQ(built.status, 0) << built.err;
    nlohmann::json report = nlohmann::json::parse(built.out);
    // The JSON report's byte count matches the size of the file that was written.
    EXPECT_EQ(report["bytes"], std::filesystem::file_size(dir.path() / "quorvi_IP6.dat"));
    EXPECT_GT(report["ranges"], 17) << "the special-purpose ranges and the one country";

    CliRun located = run({"--db", database, "--lang", "SC", "locate", "8.8.8.8",
                          "2001:4860:4860::8888", "::1", "FE80::1", "2001:db8::5", "2003::1"});
    ASSERT_EQ(located.status, 0) << located.err;
    // The IPv6 lines show the country range, then the loopback, link-local and documentation
    // labels, then an address outside every range with an empty location. FE80::1 is accepted in
    // upper case.
    EXPECT_EQ(located.out,
              "8.8.8.8  美国\n2001:4860:4860::8888  美国\n::1  本机地址\nFE80::1  链路本地地址\n"
              "2001:db8::5  文档示例地址\n2003::1  \n");
    CliRun english =
        run({"--db", database, "--lang", "EN", "--json", "locate", "2001:4860:4860::8888"});
    EXPECT_EQ(nlohmann::json::parse(english.out)[0]["column"], "United States");

    // A text that is no address is not located: it would read as 0.0.0.0, "this network".
    CliRun refused = run({"--db", database, "--lang", "EN", "locate", "0.0.0.0", "[2001:db8::1]",
                          "[8.8.8.8]", "8.8.8.8:53", "2001:db8:::1"});
    ASSERT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(refused.out,
              "0.0.0.0  本网络地址  (This network)\n[2001:db8::1]  not an address\n"
              "[8.8.8.8]  not an address\n8.8.8.8:53  not an address\n"
              "2001:db8:::1  not an address\n");
    CliRun chinese = run({"--db", database, "--lang", "SC", "locate", "[2001:db8::1]"});
    EXPECT_EQ(chinese.out, "[2001:db8::1]  不是地址\n");
    CliRun json = run({"--db", database, "--lang", "EN", "--json", "locate", "[2001:db8::1]"});
    // In JSON a refused text has a null location and the refusal text in column, which tells it
    // apart from an address that has an empty location.
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"([
                {"address": "[2001:db8::1]", "location": null, "column": "not an address"}])"));
}

TEST(Cli, ShowGivesIpv6CandidatesInTheirCanonicalTextWithTheirLocations) {
    TempDir dir;
    std::string database = (dir.path() / "quorvi_IP.dat").string();
    write_sample_database(database);
    write_sample_ipv6_database(dir.path() / "quorvi_IP6.dat");
    std::string catalogue = (dir.path() / "catalogue.ini").string();
    std::ifstream example_file(kExample, std::ios::binary);
    std::string example((std::istreambuf_iterator<char>(example_file)), {});
    const std::string mirror_addresses = "203.0.113.10,198.51.100.20,203.0.113.10";
    // The replace below needs the example's mirror entry to still hold this list, so the test
    // stops here if it does not.
    ASSERT_NE(example.find(mirror_addresses), std::string::npos);
    // In its place go the same IPv6 address in long upper-case form and in short form, another
    // address with a zero group, an embedded-IPv4 form with a triple colon, and a bracketed
    // address.
    example.replace(example.find(mirror_addresses), mirror_addresses.size(),
                    "2001:DB8:0:0::1,198.51.100.20,2001:db8::1,2400:CB00:0::5,2001:db8:::1.2.3.4,"
                    "[2001:db8::1]");
    std::ofstream(catalogue, std::ios::binary) << example;

    CliRun shown =
        run({"--source", catalogue, "--db", database, "--lang", "SC", "--json", "show", "302"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // show writes IPv6 addresses in canonical lower-case short form. 2001:DB8:0:0::1 and
    // 2001:db8::1 become one address, so the later one is dropped, and 2400:CB00:0::5 becomes
    // 2400:cb00::5. Texts that do not parse stay unchanged, with the refusal as their location.
    EXPECT_EQ(nlohmann::json::parse(shown.out)["addresses"], nlohmann::json::parse(R"([
                {"address": "2001:db8::1", "location": "文档示例地址"},
                {"address": "198.51.100.20", "location": "文档示例地址"},
                {"address": "2400:cb00::5", "location": "美国"},
                {"address": "2001:db8:::1.2.3.4", "location": "不是地址"},
                {"address": "[2001:db8::1]", "location": "不是地址"}])"))
        << "a text that is no address stays as it is, and is not located";
}

TEST(Cli, FailuresGiveMessagesAndStatuses) {
    TempDir dir;
    std::string broken = (dir.path() / "broken.ini").string();
    // Entry 1 has three fields, where the other catalogues give seven.
    std::ofstream(broken, std::ios::binary)
        << "[quorvi]\nGroup=A\n[A]\nID=1\n1=a|b|c\n#end_quorvi\n";
    std::string unmarked = (dir.path() / "unmarked.ini").string();
    // The unmarked file lacks the #end_quorvi line that closes the other catalogues.
    std::ofstream(unmarked, std::ios::binary) << "[quorvi]\nGroup=A\n";

    CliRun exception = run({"--source", broken, "show", "1"});
    EXPECT_EQ(exception.status, 3);
    EXPECT_EQ(exception.err, "Data exception\n");

    std::string database = (dir.path() / "quorvi_IP.dat").string();
    write_sample_database(database);
    // 0302 is read as decimal 302, while a hexadecimal prefix or trailing letters make a usage
    // error.
    EXPECT_EQ(run({"--source", kExample, "--db", database, "show", "0302"}).status, 0)
        << "a leading zero is still decimal";
    EXPECT_EQ(run({"--source", kExample, "show", "0x12e"}).status, 2);
    EXPECT_EQ(run({"--source", kExample, "show", "12abc"}).status, 2);

    CliRun missing = run({"--source", kExample, "show", "999"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("999"), std::string::npos);

    CliRun no_marker = run({"--source", unmarked, "--lang", "EN", "menu"});
    EXPECT_EQ(no_marker.status, 4);
    // A file without its end marker counts as a failed load and gets the same message as a failed
    // download.
    EXPECT_EQ(no_marker.err, "Data loading fails, Please Check Internet or DNS / retry\n");

    // A local file is not the network: the message names the file and what is wrong with it.
    std::string none = (dir.path() / "none.ini").string();
    CliRun no_file = run({"--source", none, "--lang", "SC", "menu"});
    EXPECT_EQ(no_file.status, 4);
    // A missing local file reports its path and the reason. The reason stays in English even under
    // SC.
    EXPECT_EQ(no_file.err, "无法读取数据文件: " + none + " (no such file)\n");
    CliRun folder = run({"--source", dir.path().string(), "--lang", "EN", "menu"});
    EXPECT_EQ(folder.status, 4);
    EXPECT_EQ(folder.err,
              "The catalogue cannot be read: " + dir.path().string() + " (it is a folder)\n");

    // Leaving out --source gives usage status 2, and so does an unknown language code.
    EXPECT_EQ(run({"menu"}).status, 2) << "no catalogue given";
    EXPECT_EQ(run({"--lang", "FR", "menu"}).status, 2);
}

TEST(Cli, TextOutputEndsLinesWithLf) {
    TempDir dir;
    std::string database = (dir.path() / "quorvi_IP.dat").string();
    write_sample_database(database);
    CliRun shown = run({"--source", kExample, "--db", database, "--lang", "EN", "show", "102"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Tips lines, blank lines and the port line each end with a lone LF, though the example
    // catalogue itself uses CR LF lines.
    EXPECT_NE(shown.out.find("\n\nUpdate servers.\nLarge downloads.\n\nport 80\n"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(shown.out.find('\r'), std::string::npos);
}

TEST(Cli, EncipherAndDecipherRoundTrip) {
    CliRun enciphered = run({"encipher", "https://catalogue.example/hosts.ini"});
    ASSERT_EQ(enciphered.status, 0);
    // Drops the newline that ends encipher's output.
    std::string hex = enciphered.out.substr(0, enciphered.out.size() - 1);
    CliRun deciphered = run({"decipher", hex});
    EXPECT_EQ(deciphered.status, 0);
    EXPECT_EQ(deciphered.out, "https://catalogue.example/hosts.ini\n");
    // An arbitrary hex text fails to decipher and gives status 1.
    EXPECT_EQ(run({"decipher", "00112233"}).status, 1);
}

TEST(Cli, LocalFileReadsLikeADownloadedBody) {
    TempDir dir;
    std::ifstream example_file(kExample, std::ios::binary);
    std::string example((std::istreambuf_iterator<char>(example_file)), {});
    // Without its comment line the file starts with the section that lists the groups.
    std::string body = example.substr(example.find("\r\n") + 2);
    ASSERT_TRUE(body.starts_with("[quorvi]"));
    std::string with_mark = (dir.path() / "with-mark.ini").string();
    // The body is written with a UTF-8 byte-order mark in front of it.
    std::ofstream(with_mark, std::ios::binary) << "\xEF\xBB\xBF" << body;

    CliRun plain = run({"--source", kExample, "--lang", "EN", "menu"});
    CliRun marked = run({"--source", with_mark, "--lang", "EN", "menu"});
    EXPECT_EQ(marked.status, 0) << marked.err;
    // The menus must match: neither the missing comment line nor the mark may change the result.
    EXPECT_EQ(marked.out, plain.out) << "the byte-order mark is dropped like a leading '?'";
}

#ifndef _WIN32
// Texts of a catalogue that would steer a terminal: an escape that sets the window title and
// clears the screen in the tips, a C1 control sequence in the caption, and domain names with an
// escape and a bell, and with a right-to-left override, that the rewrite skips with a message on
// the error stream and lint names.
const std::string kSteeringCatalogue =
    "[quorvi]\r\nGroup=A\r\n[A]\r\nID=6\r\n"
    "6=Esc \xc2\x9b"
    "31m|\xe8\xbd\xac|10.0.0.6|esc.example,evil\x1b]0;owned\x07.example,"
    "rlo\xe2\x80\xaegnp.example|"
    "tip \x1b]0;owned\x07 \x1b[2J end|t|80\r\n#end_quorvi\r\n";

TEST(Cli, ControlCharactersReachATerminalEscaped) {
    TempDir dir;
    std::string catalogue = (dir.path() / "steering.ini").string();
    std::ofstream(catalogue, std::ios::binary) << kSteeringCatalogue;
    std::string database = (dir.path() / "quorvi_IP.dat").string();
    write_sample_database(database);
    std::string hosts = (dir.path() / "hosts").string();
    std::ofstream(hosts, std::ios::binary) << "127.0.0.1 localhost\n";

    // Each command is listed with the status it should end with; lint reports the steering texts
    // and ends with 1.
    struct Command {
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Command> commands = {
        {{"--source", catalogue, "--db", database, "--lang", "EN", "show", "6"}, 0},
        {{"--source", catalogue, "--lang", "EN", "apply", "6", "10.0.0.6", "--hosts-file", hosts,
          "--dry-run"},
         0},
        {{"lint", catalogue}, 1},
    };
    for (const Command& command : commands) {
        ProgramRun terminal = run_program(command.arguments, true);
        EXPECT_EQ(terminal.status, command.status) << terminal.written;
        EXPECT_EQ(terminal.written.find_first_of("\x1b\x07"), std::string::npos)
            << terminal.written;
        EXPECT_NE(terminal.written.find("\\x1b]0;owned\\x07"), std::string::npos)
            << terminal.written;
        // The raw override character must not reach the terminal, because it would reorder the
        // text shown after it.
        EXPECT_EQ(terminal.written.find("\xe2\x80\xae"), std::string::npos) << terminal.written;
        EXPECT_NE(terminal.written.find("rlo\\u202egnp.example"), std::string::npos)
            << terminal.written;

        // Redirected, the bytes stay as they were: the dry run's text is the hosts file's.
        ProgramRun piped = run_program(command.arguments, false);
        EXPECT_EQ(piped.status, command.status) << piped.written;
        EXPECT_NE(piped.written.find("\x1b]0;owned\x07"), std::string::npos) << piped.written;
    }
    ProgramRun shown =
        run_program({"--source", catalogue, "--db", database, "--lang", "EN", "show", "6"}, true);
    EXPECT_TRUE(shown.written.starts_with("Quorvi Hosts Editor - A - Esc \\u009b31m - "))
        << shown.written;
    EXPECT_NE(shown.written.find("\n\ntip \\x1b]0;owned\\x07 \\x1b[2J end\n\nport 80\n"),
              std::string::npos)
        << shown.written;
}
#endif

using CliWebSource = WithHttpTestServer;

TEST_F(CliWebSource, PrimaryAddressBackupWithLfLinesAndBothFailing) {
    // The local example's menu is the reference that every downloaded variant must reproduce.
    CliRun local = run({"--source", kExample, "--lang", "EN", "menu"});
    ASSERT_EQ(local.status, 0) << local.err;

    // Both primary paths load, so the empty backup is never tried and nothing is written to
    // standard error.
    for (const char* path : {"/catalogue", "/catalogue-gzip"}) {
        CliRun primary =
            run({"--source", url(path), "--backup-source", url("/empty"), "--lang", "EN", "menu"});
        EXPECT_EQ(primary.status, 0) << path << primary.err;
        EXPECT_EQ(primary.out, local.out) << path;
        EXPECT_EQ(primary.err, "") << path;
    }

    // The unreachable primary falls back to the backup, which serves LF lines. A notice goes to
    // standard error, and the menu is unchanged.
    CliRun backup = run({"--source", url("/not-found"), "--backup-source", url("/catalogue-lf"),
                         "--lang", "EN", "menu"});
    EXPECT_EQ(backup.status, 0) << backup.err;
    EXPECT_EQ(backup.out, local.out) << "LF line ends of the backup read as CR LF";
    EXPECT_EQ(backup.err,
              "Source data load failed, will use backup source ... Please wait for loading!\n");

    // When the primary cannot be reached and the backup is empty, both messages appear in order
    // and the status is 4.
    CliRun both_fail = run({"--source", closed_url("/catalogue"), "--backup-source", url("/empty"),
                            "--lang", "SC", "menu"});
    EXPECT_EQ(both_fail.status, 4);
    EXPECT_EQ(both_fail.err,
              "源站数据读取失败,将使用备用源...请等候读取!\n"
              "读取数据失败,请检查本机网络 / DNS是否正常 / 再次重试!\n");
}

}  // namespace
}  // namespace quorvi::cli
