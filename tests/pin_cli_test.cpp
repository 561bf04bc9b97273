// apply, clean and status of the command line around the record of pins, against hosts files in
// a temp directory (which the resolver never reads, so the check says it was skipped).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/pin_texts.h"
#include "cli_run.h"
#include "hosts/pin_record.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi::cli {
namespace {

struct PinCli : ::testing::Test {
    TempDir dir;
    // hosts and backups are initialised after dir because members are initialised in declaration
    // order; declaring them above dir would call dir.path() before the temp directory exists.
    std::string hosts = path_to_utf8(dir.path() / "hosts");
    std::string backups = path_to_utf8(dir.path() / "backups");

    // The file is opened binary and truncating so it holds exactly these bytes, with no newline
    // translation; the temporary stream closes at the end of the statement, before any run reads
    // the file.
    void write_hosts(std::string_view bytes) {
        std::ofstream(path_from_utf8(hosts), std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Every run gets the same global options before the subcommand and the temp paths after it,
    // e.g. {"status"} becomes --source kExampleCatalogue --lang EN status --hosts-file <dir>/hosts
    // --backup-dir <dir>/backups, so no run touches the system's files.
    CliRun run(std::vector<std::string> command) {
        std::vector<std::string> arguments = {"--source", kExampleCatalogue, "--lang", "EN"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        arguments.insert(arguments.end(), {"--hosts-file", hosts, "--backup-dir", backups});
        return run_command_line(arguments);
    }
    // Each write prints this line because the temp hosts file is never the one the resolver reads;
    // the same text, without its newline, is the skipped_because field of the JSON report.
    std::string not_checked() const {
        return "Not checked: " + hosts +
               " is not the system's hosts file, the only one the resolver reads.\n";
    }
    // The footer of status is built from the hosts file's current modification time, converted
    // from the file clock to system time and cut to whole seconds, so it must be called after the
    // last write the expected output depends on.
    std::string changed_line() const {
        std::string changed = utc_time_text(
            std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(
                std::filesystem::last_write_time(path_from_utf8(hosts)))));
        return "The hosts file last changed " + changed + ".\n";
    }
};

TEST_F(PinCli, StatusFollowsApplyCleanAndOtherPrograms) {
    write_hosts("127.0.0.1 localhost\n");
    // With nothing recorded, status still exits 0 and still ends with the modification-time line.
    CliRun empty = run({"status"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "No pins are recorded for this hosts file.\n" + changed_line());

    CliRun applied = run({"apply", "101", "104.16.0.1"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, "The hosts file has been written.\n" + not_checked());
    // The record lists pins in the order they were applied, so entry 101 is index 0 and entry 1 is
    // index 1, the same order status prints them in.
    ASSERT_EQ(run({"apply", "1", "127.0.0.2"}).status, 0);
    std::vector<Pin> pins = read_pin_record(path_from_utf8(backups)).pins;
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].entry.name, "Game store");
    EXPECT_EQ(pins[0].names, (std::vector<std::string>{"store.example.net", "api.store.example.net",
                                                       "img.store.example.net"}));
    // The expected times are read back from the record rather than from the clock, so the status
    // lines match whatever second each apply ran in.
    const std::string applied_at = utc_time_text(pins[0].applied_at);
    const std::string loopback_at = utc_time_text(pins[1].applied_at);

    CliRun in_place = run({"status"});
    EXPECT_EQ(in_place.status, 0) << in_place.err;
    EXPECT_EQ(in_place.out, "101  Game store  104.16.0.1  applied " + applied_at +
                                "  in place\n1  Loopback test  127.0.0.2  applied " + loopback_at +
                                "  in place\n" + changed_line());

    // Another program takes one line out and points another name elsewhere.
    std::string content = read_file_bytes(path_from_utf8(hosts)).value();
    content.replace(content.find("104.16.0.1 api"), 10, "10.9.9.9");
    content.erase(content.find("127.0.0.2 www.loopback.test"), 27);
    write_hosts(content);
    CliRun found = run({"status"});
    // Status exits 6 once any recorded pin is no longer in place, and the JSON form below returns
    // the same code.
    EXPECT_EQ(found.status, 6);
    EXPECT_EQ(found.out, "101  Game store  104.16.0.1  applied " + applied_at +
                             "  changed\n1  Loopback test  127.0.0.2  applied " + loopback_at +
                             "  removed\n" + changed_line());

    CliRun json = run({"--json", "status"});
    EXPECT_EQ(json.status, 6);
    // The JSON report carries the full list of names with their count, the applied time in ISO
    // form, and the state as a word.
    nlohmann::json report = nlohmann::json::parse(json.out);
    ASSERT_EQ(report["pins"].size(), 2u);
    EXPECT_EQ(
        report["pins"][0],
        (nlohmann::json{
            {"entry", 101},
            {"name", "Game store"},
            {"address", "104.16.0.1"},
            {"names", {"store.example.net", "api.store.example.net", "img.store.example.net"}},
            {"name_count", 3},
            {"applied_at", iso_time_text(pins[0].applied_at)},
            {"state", "changed"}}));
    EXPECT_EQ(report["pins"][1]["state"], "removed");
    // Only the type is checked, because the value depends on when the file was last written.
    EXPECT_TRUE(report["hosts_changed_at"].is_string());

    // Clean forgets the pin; apply again puts the other back in place.
    ASSERT_EQ(run({"clean", "101"}).status, 0);
    ASSERT_EQ(run({"apply", "1", "127.0.0.2"}).status, 0);
    CliRun after = run({"status"});
    // Exit 0, together with the missing Game store line, shows that clean dropped pin 101 from the
    // record: its api line still points elsewhere, so a recorded pin 101 would have made status
    // return 6.
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.out.find("Game store"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("127.0.0.2  applied"), std::string::npos) << after.out;

    // The pins of one hosts file are not another's.
    std::string other = path_to_utf8(dir.path() / "other");
    // A second hosts file shares the same backup directory; pins are kept per hosts file, so this
    // one has none, and this run also leaves out --source.
    std::ofstream(path_from_utf8(other)) << "127.0.0.1 localhost\n";
    CliRun elsewhere = run_command_line(
        {"status", "--hosts-file", other, "--backup-dir", backups, "--lang", "EN"});
    EXPECT_EQ(elsewhere.status, 0);
    // rfind with position 0 tests that the output starts with this line; the time line after it is
    // not compared.
    EXPECT_EQ(elsewhere.out.rfind("No pins are recorded for this hosts file.\n", 0), 0u);
}

TEST_F(PinCli, JsonSaysTheCheckWasSkippedAndWhy) {
    write_hosts("127.0.0.1 localhost\n");
    // clean takes only the entry id, while apply also needs the address, which is appended below.
    for (std::string command : {"apply", "clean"}) {
        std::vector<std::string> arguments = {"--json", command, "2"};
        if (command == "apply") {
            arguments.push_back("127.0.0.4");
        }
        CliRun result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        nlohmann::json report = nlohmann::json::parse(result.out);
        EXPECT_EQ(report["verification"],
                  (nlohmann::json{
                      {"checked", false},
                      {"skipped_because", "Not checked: " + hosts +
                                              " is not the system's hosts file, the only one the "
                                              "resolver reads."},
                      {"proxy", nullptr},
                      {"names_checked", 0},
                      {"names_total", 0},
                      {"names", nlohmann::json::array()}}))
            << command;
    }
}

// A pins record that is a pipe, a folder or junk: status says so at once, apply writes the hosts
// file, keeps the old record aside, records its pin and lets go of the lock.
TEST_F(PinCli, ARecordThatDoesNotReadIsSaidAndKeptAside) {
    // The bad record takes the place of the real record inside the backup directory, under
    // kPinRecordFileName.
    const std::filesystem::path record = path_from_utf8(backups) / kPinRecordFileName;
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"junk", [&] { std::ofstream(record, std::ios::binary) << std::string(2'000'000, 'j'); }},
        {"a folder", [&] { std::filesystem::create_directory(record); }},
#ifndef _WIN32
        {"a pipe", [&] { ASSERT_EQ(mkfifo(record.c_str(), 0600), 0); }},
#endif
    };
    for (const Case& c : cases) {
        // The program makes its private folder; the record in it is then replaced.
        std::filesystem::remove_all(path_from_utf8(backups));
        write_hosts("127.0.0.1 localhost\n");
        ASSERT_EQ(run({"apply", "1", "127.0.0.2"}).status, 0) << c.name;
        // The good record is removed first so the junk, folder or pipe can be made under its name.
        std::filesystem::remove(record);
        c.make();

        // The time is measured around the whole run, so a read that blocks on the pipe fails the
        // bound below instead of hanging silently.
        auto start = std::chrono::steady_clock::now();
        CliRun status = run({"status"});
        // A bound only a hang passes: the pipe used to block the read for good.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        // Status still exits 0 and warns on stderr with the record's path, rather than failing or
        // printing pins.
        EXPECT_EQ(status.status, 0) << c.name;
        EXPECT_EQ(status.err,
                  "The record of pins cannot be read whole (a folder, a pipe or a "
                  "device, too large, or not a record of pins); the next apply keeps "
                  "it aside and starts a new one: " +
                      path_to_utf8(record) + "\n")
            << c.name;

        // The hosts file is written even though the record is bad; the old record is moved aside
        // under the backup directory and a new one starts.
        CliRun applied = run({"apply", "101", "104.16.0.1"});
        ASSERT_EQ(applied.status, 0) << c.name << applied.err;
        EXPECT_TRUE(applied.out.starts_with(
            "The hosts file has been written.\nThe record of pins could not be read whole; it "
            "was kept aside as " +
            backups))
            << c.name << applied.out;
        // The lock was let go: the next run writes without waiting.
        CliRun again = run({"apply", "1", "127.0.0.2"});
        ASSERT_EQ(again.status, 0) << c.name << again.err;
        // The record now reads whole, so this second apply prints no moved-aside line.
        EXPECT_EQ(again.out, "The hosts file has been written.\n" + not_checked()) << c.name;
        std::vector<Pin> pins = read_pin_record(path_from_utf8(backups)).pins;
        // The pin from before the record was replaced is gone; the new record holds 101 from the
        // first apply after the damage and 1 from this one.
        ASSERT_EQ(pins.size(), 2u) << c.name;
        EXPECT_EQ(pins[0].entry.id, 101) << c.name;
        // Exactly one pins.bad- entry must exist, since the directory was cleared at the start of
        // the case and only one apply moved a record aside.
        std::size_t aside = 0;
        for (const auto& item : std::filesystem::directory_iterator(path_from_utf8(backups))) {
            aside += path_to_utf8(item.path().filename()).starts_with("pins.bad-");
        }
        EXPECT_EQ(aside, 1u) << c.name;
    }
}

TEST_F(PinCli, NothingRecordedWithoutAWrite) {
    write_hosts("127.0.0.1 localhost\n");
    // A dry run exits 0 but must not record a pin, because nothing was written.
    EXPECT_EQ(run({"apply", "101", "104.16.0.1", "--dry-run"}).status, 0);
    // "1.2.3" is not an address, so apply fails with 1 and records nothing.
    EXPECT_EQ(run({"apply", "101", "1.2.3"}).status, 1);
    EXPECT_TRUE(read_pin_record(path_from_utf8(backups)).pins.empty());
    CliRun usage = run_command_line({"status", "--dry-run"});
    // status takes no --dry-run, so the command line is refused as a usage error with exit 2.
    EXPECT_EQ(usage.status, 2);
}

}  // namespace
}  // namespace quorvi::cli
