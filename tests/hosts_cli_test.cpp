// The hosts commands of the command line, always against a hosts file in a temp directory.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "hosts/hosts_backup.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi::cli {
namespace {

struct HostsCli : ::testing::Test {
    TempDir dir;
    std::string hosts = path_to_utf8(dir.path() / "hosts");
    std::string backups = path_to_utf8(dir.path() / "backups");

    void write_hosts(std::string_view bytes) {
        std::ofstream(path_from_utf8(hosts), std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string hosts_content() const {
        return read_file_bytes(path_from_utf8(hosts)).value_or("<unreadable>");
    }

    CliRun run(std::vector<std::string> command, bool with_files = true) {
        std::vector<std::string> arguments = {"--source", kExampleCatalogue, "--lang", "EN"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        if (with_files) {
            arguments.insert(arguments.end(), {"--hosts-file", hosts, "--backup-dir", backups});
        }
        return run_command_line(arguments);
    }
};

TEST_F(HostsCli, ApplyThenCleanWithBackups) {
    write_hosts("127.0.0.1 localhost\n10.0.0.1 loopback.test\n");
    CliRun applied = run({"apply", "1", "127.0.0.2"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    // The resolver never reads this file, so nothing is checked, and the output says why.
    const std::string not_checked = "Not checked: " + hosts +
                                    " is not the system's hosts file, the only one the resolver "
                                    "reads.\n";
    EXPECT_EQ(applied.out, "The hosts file has been written.\n" + not_checked);
    EXPECT_EQ(hosts_content(),
              "127.0.0.1 localhost\r\n127.0.0.2 loopback.test\r\n\r\n"
              "127.0.0.2 www.loopback.test\r\n\r\n");

    CliRun cleaned = run({"clean", "1"});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(cleaned.out, "The entries have been removed from the hosts file.\n" + not_checked);
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\r\n");

    // Both rewrites left a copy of what they replaced; restore puts the original back.
    std::vector<BackupFile> listed = list_backups(path_from_utf8(backups), path_from_utf8(hosts));
    ASSERT_EQ(listed.size(), 2u);
    CliRun listing = run({"restore"});
    EXPECT_EQ(listing.out, listed[0].name + "  " + std::to_string(listed[0].size) + "  original\n" +
                               listed[1].name + "  " + std::to_string(listed[1].size) + "\n");
    CliRun restored = run({"restore", listed[0].name});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\n10.0.0.1 loopback.test\n");

    CliRun unknown = run({"restore", "../hosts"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "No backup has that name: ../hosts\n");
}

// An IPv6 pin goes through every hosts command as an IPv4 one does: written in its canonical
// text, in place of the names' earlier lines of either family, the system's own IPv6 lines kept.
TEST_F(HostsCli, Ipv6ApplyLinesCleanAndRestore) {
    const std::string original =
        "::1 localhost ip6-localhost\nfe80::1%lo0 localhost\n10.0.0.1 loopback.test\n"
        "2001:db8::9 www.loopback.test keep.test\n";
    write_hosts(original);
    CliRun applied = run({"--json", "apply", "1", "2001:DB8:0:0::7"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    const std::string pinned =
        "::1 localhost ip6-localhost\r\nfe80::1%lo0 localhost\r\n2001:db8::9 keep.test\r\n"
        "2001:db8::7 loopback.test\r\n\r\n2001:db8::7 www.loopback.test\r\n\r\n";
    EXPECT_EQ(hosts_content(), pinned);
    nlohmann::json report = nlohmann::json::parse(applied.out);
    EXPECT_EQ(report["removed"], nlohmann::json({"10.0.0.1 loopback.test",
                                                 "2001:db8::9 www.loopback.test keep.test"}));
    EXPECT_EQ(report["added"], nlohmann::json({"2001:db8::9 keep.test", "2001:db8::7 loopback.test",
                                               "2001:db8::7 www.loopback.test"}));

    CliRun lines = run({"lines", "1", "2001:0DB8::0007"}, false);
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "2001:db8::7 loopback.test\n2001:db8::7 www.loopback.test\n");

    // Applying the same address in another spelling changes nothing.
    ASSERT_EQ(run({"apply", "1", "2001:db8::0:7"}).status, 0);
    EXPECT_EQ(hosts_content(), pinned);

    ASSERT_EQ(run({"clean", "1"}).status, 0);
    EXPECT_EQ(hosts_content(),
              "::1 localhost ip6-localhost\r\nfe80::1%lo0 localhost\r\n2001:db8::9 keep.test\r\n");

    std::vector<BackupFile> listed = list_backups(path_from_utf8(backups), path_from_utf8(hosts));
    ASSERT_FALSE(listed.empty());
    ASSERT_EQ(run({"restore", listed[0].name}).status, 0);
    EXPECT_EQ(hosts_content(), original);
}

// A scoped, bracketed or malformed IPv6 address never reaches the file or the clipboard text.
TEST_F(HostsCli, Ipv6AddressesThatCannotBeWrittenAreRefused) {
    const std::string before = "::1 localhost\n2001:db8::9 loopback.test\n";
    const std::string refusal =
        "The chosen address is not an IPv4 or IPv6 address (an IPv6 address takes no zone index "
        "such as \"%eth0\"); nothing was written.\n";
    for (std::string address : {"fe80::1%eth0", "[2001:db8::7]", "2001:db8::7/64", "2001:db8:::7",
                                "2001:db8::7 evil.example"}) {
        write_hosts(before);
        CliRun refused = run({"apply", "1", address});
        EXPECT_EQ(refused.status, 1) << address;
        EXPECT_EQ(refused.out, "") << address;
        EXPECT_EQ(refused.err, refusal) << address;
        EXPECT_EQ(hosts_content(), before) << address;
        CliRun lines = run({"lines", "1", address}, false);
        EXPECT_EQ(lines.status, 1) << address;
        EXPECT_EQ(lines.out, "") << address;
    }
}

// Eleven applies, each a change: the file as it was before the first still comes first in the
// listing, says it is the original, and goes back into the file.
TEST_F(HostsCli, TheOriginalOutlivesElevenApplies) {
    const std::string original = "127.0.0.1 localhost\n";
    write_hosts(original);
    for (int host = 2; host <= 12; ++host) {
        CliRun applied = run({"apply", "1", "127.0.0." + std::to_string(host)});
        ASSERT_EQ(applied.status, 0) << applied.err;
    }

    CliRun listing = run({"restore"});
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::vector<std::string> lines;
    std::istringstream listed(listing.out);
    for (std::string line; std::getline(listed, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 11u) << listing.out;
    const std::string original_name = lines[0].substr(0, lines[0].find(' '));
    EXPECT_EQ(lines[0], original_name + "  " + std::to_string(original.size()) + "  original");
    EXPECT_NE(original_name.find("-original-"), std::string::npos) << original_name;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].ends_with("original")) << lines[i];
    }

    CliRun json = run({"--json", "restore"});
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json rows = nlohmann::json::parse(json.out);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0]["name"], original_name);
    EXPECT_EQ(rows[0]["original"], true);
    EXPECT_EQ(rows[1]["original"], false);

    // The same apply again backs up the current content once; after that it is found there,
    // and the report names that backup.
    ASSERT_EQ(run({"apply", "1", "127.0.0.12"}).status, 0);
    nlohmann::json rows_before = nlohmann::json::parse(run({"--json", "restore"}).out);
    CliRun again = run({"--json", "apply", "1", "127.0.0.12"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(nlohmann::json::parse(again.out)["backup"].get<std::string>().ends_with(
        rows_before[1]["name"].get<std::string>()));
    EXPECT_EQ(nlohmann::json::parse(run({"--json", "restore"}).out), rows_before);
    EXPECT_EQ(rows_before[0], rows[0]);

    CliRun restored = run({"restore", original_name});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(hosts_content(), original);
}

TEST_F(HostsCli, DryRunAndLinesWriteNothing) {
    write_hosts("1.1.1.1 mine.example\n");
    CliRun dry = run({"apply", "2", "127.0.0.4", "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "1.1.1.1 mine.example\r\n127.0.0.4 closed.loopback.test\r\n\r\n");
    EXPECT_EQ(hosts_content(), "1.1.1.1 mine.example\n");

    CliRun lines = run({"lines", "1", "10.0.0.7"}, false);
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "10.0.0.7 loopback.test\n10.0.0.7 www.loopback.test\n");
    EXPECT_FALSE(std::filesystem::exists(path_from_utf8(backups)));
}

TEST_F(HostsCli, FailuresGoToStandardErrorAndLeaveTheFile) {
    const std::string utf16(
        "\xFF\xFE"
        "1\0",
        4);
    write_hosts(utf16);
    CliRun refused = run({"apply", "1", "127.0.0.2"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "The hosts file cannot be opened.\n");
    EXPECT_EQ(hosts_content(), utf16);

    write_hosts("old\n");
    CliRun bad_address = run({"apply", "1", "127.0.0.2 evil.example"});
    EXPECT_EQ(bad_address.status, 1);
    EXPECT_EQ(bad_address.err,
              "The chosen address is not an IPv4 or IPv6 address (an IPv6 address takes no zone "
              "index such as \"%eth0\"); nothing was written.\n");
    EXPECT_EQ(run({"lines", "1", "1.2.3"}, false).status, 1);

    // The backup directory cannot be made: nothing is written.
    std::filesystem::remove_all(path_from_utf8(backups));
    std::ofstream(path_from_utf8(backups)) << "in the way";
    CliRun no_backup = run({"clean", "1"});
    EXPECT_EQ(no_backup.status, 1);
    EXPECT_EQ(no_backup.err,
              "No backup of the hosts file could be made; the hosts file was not changed.\n"
              "The hosts file cannot be written.\nCheck your security software.\n");
    EXPECT_EQ(hosts_content(), "old\n");

    CliRun missing_entry = run({"clean", "999"});
    EXPECT_EQ(missing_entry.status, 1);
}

// Only a backup proved whole by the length and checksum in its name goes back into the file.
TEST_F(HostsCli, RestoreRefusesBackupsItCannotProveWhole) {
    write_hosts("127.0.0.1 localhost\n");
    ASSERT_EQ(run({"apply", "2", "127.0.0.4"}).status, 0);
    std::vector<BackupFile> listed = list_backups(path_from_utf8(backups), path_from_utf8(hosts));
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed[0].proof);
    const std::string applied = hosts_content();

    struct Case {
        std::string name;
        std::string content;
        std::string message;
    };
    const Case cases[] = {
        {listed[0].name, "127.0.0.1 loc",
         "This backup differs from the length and checksum recorded when it was made (it was cut "
         "short or changed since); it was not restored: "},
        {"hosts-20200101-000000-000-00.bak", "127.0.0.1 localhost\n",
         "This backup was made by an older version, which recorded no length and checksum, so it "
         "cannot be proved whole and was not restored. Copy it by hand once you have checked it: "},
    };
    for (const Case& c : cases) {
        std::ofstream(path_from_utf8(backups) / path_from_utf8(c.name), std::ios::binary)
            << c.content;
        CliRun restored = run({"restore", c.name});
        EXPECT_EQ(restored.status, 1) << c.name;
        EXPECT_EQ(restored.err, c.message + c.name + "\n");
        EXPECT_EQ(hosts_content(), applied) << c.name;
    }
}

TEST_F(HostsCli, JsonReportsWhatChanged) {
    write_hosts("10.0.0.1 loopback.test other.test\n");
    CliRun applied = run({"--json", "apply", "2", "127.0.0.4"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    nlohmann::json report = nlohmann::json::parse(applied.out);
    EXPECT_EQ(report["removed"], nlohmann::json::array());
    EXPECT_EQ(report["added"], (nlohmann::json{"127.0.0.4 closed.loopback.test"}));
    EXPECT_EQ(report["method"], "replace");
    EXPECT_NE(report["backup"], "");

    CliRun cleaned = run({"--json", "clean", "1"});
    report = nlohmann::json::parse(cleaned.out);
    EXPECT_EQ(report["removed"], (nlohmann::json{"10.0.0.1 loopback.test other.test"}));
    EXPECT_EQ(report["added"], (nlohmann::json{"10.0.0.1 other.test"}));
}

TEST_F(HostsCli, JsonOfLinesThatAreNotUtf8) {
    // A Latin-1 comment that names the domain is removed and reported; the report must not
    // turn the successful write into a crash.
    const std::string latin1_line = "10.0.0.1 loopback.test # caf\xE9";
    for (std::vector<std::string> command : {std::vector<std::string>{"clean", "1"},
                                             std::vector<std::string>{"apply", "1", "127.0.0.2"}}) {
        write_hosts(latin1_line + "\n");
        command.insert(command.begin(), "--json");
        CliRun result = run(command);
        ASSERT_EQ(result.status, 0) << command[1] << ": " << result.err;
        nlohmann::json report = nlohmann::json::parse(result.out);
        EXPECT_EQ(report["removed"], (nlohmann::json{"10.0.0.1 loopback.test # caf\uFFFD"}));
        EXPECT_EQ(hosts_content().find("caf\xE9"), std::string::npos) << command[1];
    }
}

TEST_F(HostsCli, CatalogueWithoutTextsStillGivesMessages) {
    std::string catalogue = path_to_utf8(dir.path() / "catalogue.ini");
    std::ofstream(path_from_utf8(catalogue), std::ios::binary)
        << "[quorvi]\nGroup=A\n[A]\nID=1\n1=a|b|1.2.3.4|a.test|t|t|80\n#end_quorvi\n";
    write_hosts("127.0.0.1 localhost\n");
    CliRun applied = run_command_line({"--source", catalogue, "--lang", "SC", "apply", "1",
                                       "10.0.0.1", "--hosts-file", hosts, "--backup-dir", backups});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, "The hosts file has been written.\n未检查: " + hosts +
                               " 不是系统的hosts文件,系统解析只读取系统的hosts文件。\n");
}

TEST_F(HostsCli, OptionsBeforeOrAfterTheCommand) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const std::string& catalogue = kExampleCatalogue;
    const Case cases[] = {
        {{"apply", "2", "127.0.0.4", "--source", catalogue, "--hosts-file", hosts, "--backup-dir",
          backups},
         0},
        {{"--hosts-file", hosts, "--backup-dir", backups, "clean", "2", "--source", catalogue}, 0},
        {{"--dry-run", "--source", catalogue, "apply", "2", "127.0.0.4", "--hosts-file", hosts}, 0},
        {{"--mode", "icmp", "--source", catalogue, "menu"}, 2},
        {{"--hosts-file", hosts, "--source", catalogue, "show", "1"}, 2},
        {{"--port", "80", "lines", "1", "10.0.0.1", "--source", catalogue}, 2},
    };
    for (const Case& c : cases) {
        write_hosts("1.1.1.1 mine.example\n");
        CliRun result = run_command_line(c.arguments);
        EXPECT_EQ(result.status, c.status)
            << c.arguments[0] << " " << c.arguments[1] << ": " << result.err;
    }
    EXPECT_EQ(hosts_content(), "1.1.1.1 mine.example\n") << "the dry run wrote nothing";
    EXPECT_EQ(list_backups(path_from_utf8(backups), path_from_utf8(hosts)).size(), 1u)
        << "apply wrote a backup; clean found the same content in it";
}

}  // namespace
}  // namespace quorvi::cli
