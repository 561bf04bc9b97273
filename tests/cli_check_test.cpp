/*
 * Runs the check command in-process against the example catalogue and one shared sample location
 * database, and verifies its JSON and text reports. Tests that need an answering server open
 * loopback listeners first and pass the listener's port with --port. The output is then parsed:
 * rows that answered come first, ordered by delay, and failures follow in the entry's own order.
 * The check helper prepends the catalogue and database options, so a test names only the command.
 * The ICMP test skips itself where echo probes cannot be sent.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli_run.h"
#include "latency/icmp_echo_probe.h"
#include "location_fixture.h"
#include "temp_dir.h"
#include "test_listener.h"

namespace quorvi::cli {
namespace {

// The rows are located like show's; one small database serves the whole test binary.
const std::string& database_path() {
    // A function-local static, so the directory lives until program exit and is built before path,
    // which depends on it.
    static TempDir directory;
    // The lambda runs only on the first call, so every test shares one written database file.
    static const std::string path = [] {
        std::filesystem::path database = directory.path() / "quorvi_IP.dat";
        write_sample_database(database);
        return database.string();
    }();
    return path;
}

CliRun check(std::vector<std::string> arguments) {
    // The global options go in front, and the test's own arguments follow them, so anything after
    // the command name is parsed as that command's options.
    arguments.insert(arguments.begin(), {"--source", kExampleCatalogue, "--db", database_path()});
    return run_command_line(std::move(arguments));
}

// Gathers the address field of the rows in output order, so tests can compare which addresses
// answered.
std::vector<std::string> addresses_of(const nlohmann::json& rows) {
    std::vector<std::string> addresses;
    for (const nlohmann::json& row : rows) {
        addresses.push_back(row["address"]);
    }
    return addresses;
}

// Entry 1 lists 127.0.0.1, .2, .3 and 127.1.2.3; only .1 and .3 listen on the port.
TEST(CliCheck, TcpRowsInDelayOrderAsJson) {
    // Port 0 lets the listener pick a free port. The third listener reuses that port on another
    // loopback address, because the check probes every address of the entry on the same port.
    TestListener first("127.0.0.1", 0);
    ASSERT_TRUE(first.listening());
    TestListener third("127.0.0.3", first.port());
    ASSERT_TRUE(third.listening());
    std::string port = std::to_string(first.port());

    CliRun result = check({"--lang", "EN", "--json", "check", "1", "--port", port});
    ASSERT_EQ(result.status, 0) << result.err;
    // The offset 8 is the opening brace, the newline and the six-space indent, so the first
    // "address" key must open the first row object.
    EXPECT_EQ(result.out.find("\"address\""), result.out.find("{\n      \"address\"") + 8)
        << "each row's keys keep their documented order";
    nlohmann::json check_json = nlohmann::json::parse(result.out);
    EXPECT_EQ(check_json["mode"], "TCP");
    EXPECT_EQ(check_json["port"], first.port());
    ASSERT_TRUE(check_json["seconds"].is_number());
    const nlohmann::json& rows = check_json["rows"];
    // All four listed addresses appear as rows, including the two that fail.
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> answered = addresses_of(rows);
    // Only the first two rows answered. Their order depends on measured delays, so they are sorted
    // before comparing.
    answered.resize(2);
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::string>{"127.0.0.1", "127.0.0.3"}));
    for (int i : {0, 1}) {
        ASSERT_TRUE(rows[i]["ms"].is_number()) << rows[i];
        // For an answered row, delay is the text form of ms: for example, ms 3 gives delay "3".
        EXPECT_EQ(rows[i]["delay"], std::to_string(rows[i]["ms"].get<int>()));
    }
    for (int i : {0, 1}) {
        ASSERT_EQ(rows[i]["samples"].size(), 4u) << "four samples unless told otherwise";
        for (const nlohmann::json& sample : rows[i]["samples"]) {
            EXPECT_TRUE(sample.is_number()) << rows[i];
        }
        // ms is the median rounded to the nearest whole number: a median of 0.6 gives 1.
        EXPECT_EQ(rows[i]["ms"], std::lround(rows[i]["median_ms"].get<double>())) << rows[i];
        EXPECT_EQ(rows[i]["loss"], 0);
        EXPECT_TRUE(rows[i]["jitter_ms"].is_number());
        EXPECT_EQ(rows[i]["flag"], nullptr) << "loopback answers fast by nature";
    }
    // A failed row has null figures with one null per sample, loss as the fraction 1, zero jitter,
    // and an identity that was not checked.
    EXPECT_EQ(
        rows[2],
        (nlohmann::json{
            {"address", "127.0.0.2"},
            {"location", ""},
            {"delay", "Connection failed"},
            {"ms", nullptr},
            {"samples", {nullptr, nullptr, nullptr, nullptr}},
            {"median_ms", nullptr},
            {"loss", 1},
            {"jitter_ms", 0},
            {"unsent", 0},
            {"flag", nullptr},
            {"identity",
             {{"verdict", "not_checked"}, {"names_served", 0}, {"names", 2}, {"detail", ""}}}}));
    // Row 3 is the fourth listed address, so failing rows keep the list's order after the answered
    // ones.
    EXPECT_EQ(rows[3]["address"], "127.1.2.3") << "failures keep the list's order";
    EXPECT_EQ(check_json["warning"], nullptr);
}

TEST(CliCheck, SamplesOptionAndTextRows) {
    TestListener first("127.0.0.1", 0);
    ASSERT_TRUE(first.listening());
    std::string port = std::to_string(first.port());
    CliRun json = check({"--json", "check", "1", "--port", port, "--samples", "1"});
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json parsed = nlohmann::json::parse(json.out);
    // With --samples 1, every row carries one sample, including the failed ones.
    for (const nlohmann::json& row : parsed["rows"]) {
        EXPECT_EQ(row["samples"].size(), 1u) << row;
    }
    CliRun text = check({"--lang", "EN", "check", "1", "--port", port, "--samples", "2"});
    ASSERT_EQ(text.status, 0) << text.err;
    // A text row is indented by two spaces and gives the address, the rounded delay, the loss as a
    // percentage and the jitter.
    EXPECT_TRUE(std::regex_search(
        text.out, std::regex(R"(\n  127\.0\.0\.1  \d+ ms  loss 0%  jitter \d+ ms\n)")))
        << text.out;
    // A failed text row shows the failure text and 100% loss, with no jitter part.
    EXPECT_NE(text.out.find("\n  127.0.0.2  Connection failed  loss 100%\n"), std::string::npos)
        << text.out;
    // 0 and 11 fall outside the accepted count, and negative, word and fractional values do not
    // parse. Each of them gives usage status 2.
    for (const char* samples : {"0", "11", "-1", "two", "2.5"}) {
        EXPECT_EQ(check({"check", "1", "--samples", samples}).status, 2) << samples;
    }
}

TEST(CliCheck, ReverseProxyRowsShowNormal) {
    TestListener first("127.0.0.1", 0);
    ASSERT_TRUE(first.listening());
    std::string port = std::to_string(first.port());
    // The same check runs in English and in Simplified Chinese, to show that the replacement text
    // follows --lang.
    for (auto [language, normal, failed] :
         {std::tuple{"EN", "Normal", "Connection failed"}, std::tuple{"SC", "正常", "连接失败"}}) {
        CliRun result = check({"--lang", language, "--json", "check", "201", "--port", port});
        ASSERT_EQ(result.status, 0) << result.err;
        nlohmann::json rows = nlohmann::json::parse(result.out)["rows"];
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0]["address"], "127.0.0.1");
        // For entry 201, the delay column holds the localized "Normal" text in place of the
        // number.
        EXPECT_EQ(rows[0]["delay"], normal);
        EXPECT_TRUE(rows[0]["ms"].is_number()) << "the figure stays beside the text";
        // A failed row keeps the ordinary failure text, not the replacement.
        EXPECT_EQ(rows[1]["delay"], failed);
    }
}

TEST(CliCheck, OnlyTheReverseProxyGroupHidesDelays) {
    // An entry of another group whose own name contains the group's name shows its figures.
    TempDir dir;
    std::string catalogue = (dir.path() / "catalogue.ini").string();
    // A minimal catalogue whose only group is Loopback. Entry 7's caption contains "Reverse
    // proxy", so the rule must go by the group and not by the caption text.
    std::ofstream(catalogue, std::ios::binary)
        << "[quorvi]\nGroup=Loopback\n[language]\nProcess_EN=Measuring...\n"
           "[Loopback]\nID=7\n7=Reverse proxy test|t|127.0.0.1|a.test|t|t|80\n#end_quorvi\n";
    TestListener listener("127.0.0.1", 0);
    ASSERT_TRUE(listener.listening());
    CliRun result =
        run_command_line({"--source", catalogue, "--db", database_path(), "--lang", "EN", "--json",
                          "check", "7", "--port", std::to_string(listener.port())});
    ASSERT_EQ(result.status, 0) << result.err;
    nlohmann::json row = nlohmann::json::parse(result.out)["rows"][0];
    ASSERT_TRUE(row["ms"].is_number()) << row;
    // The delay is the number itself, not the Normal text.
    EXPECT_EQ(row["delay"], std::to_string(row["ms"].get<int>()));
}

TEST(CliCheck, IcmpModeAndTextOutput) {
    // An empty reason means echo probes can be sent. Otherwise the reason is reported as the skip
    // message.
    if (!IcmpEchoProbe().unavailable_reason().empty()) {
        GTEST_SKIP() << IcmpEchoProbe().unavailable_reason();
    }
    CliRun result = check({"--lang", "EN", "check", "1", "--mode", "ICMP"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "") << "no progress line when standard error is not a terminal";
    std::istringstream lines(result.out);
    std::string caption;
    std::getline(lines, caption);
    // The first line is the caption: the program name, group, entry caption and mode, joined by "
    // - ".
    EXPECT_EQ(caption, "Quorvi Hosts Editor - Loopback - Loopback test - Checking Mode: ICMP");
    EXPECT_NE(result.out.find("\nport 80\n"), std::string::npos);
    std::size_t rows = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address;
        std::string delay;
        // Only lines whose first field starts with "127." count as rows; rfind at position 0 is a
        // prefix test, so the caption and port lines are skipped.
        if (fields >> address >> delay && address.rfind("127.", 0) == 0) {
            ++rows;
            EXPECT_TRUE(std::all_of(delay.begin(), delay.end(), ::isdigit)) << line;
        }
    }
    // All four listed addresses answer echo, unlike the TCP check, where only the listening ones
    // do.
    EXPECT_EQ(rows, 4u) << result.out;
}

TEST(CliCheck, Failures) {
    // A missing entry gives status 1, while usage errors below give 2.
    EXPECT_EQ(check({"check", "999"}).status, 1);
    EXPECT_EQ(check({"--no-identity", "check", "999"}).status, 1) << "taken before the command";
    EXPECT_EQ(check({"--no-identity", "show", "1"}).status, 2) << "an option of check only";
    EXPECT_EQ(check({"check", "1", "--mode", "udp"}).status, 2);
    // check needs an entry id.
    EXPECT_EQ(check({"check"}).status, 2);
}

}  // namespace
}  // namespace quorvi::cli
