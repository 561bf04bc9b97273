// The hosts actions as both front ends use them: one writer at a time, none of them lost.
#include "app/hosts_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "app/messages.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

struct HostsActions : ::testing::Test {
    TempDir dir;
    HostsTarget target = HostsTarget::at(dir.path() / "hosts", dir.path() / "backups");

    void write_hosts(std::string_view bytes) {
        std::ofstream(target.hosts, std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string hosts_content() const {
        return read_file_bytes(target.hosts).value_or("<unreadable>");
    }
};

// The typed address is read once, here: text that is no address changes nothing and copies
// nothing.
TEST_F(HostsActions, TextThatIsNeitherAddressIsRefused) {
    write_hosts("x\r\n");
    for (std::string address :
         {"10.0.0.256", "10.0.0", "010.0.0.1", "1.2.3.4 evil.example", "", "1.2.3.4.",
          "1.2.3.4\n5.6.7.8 x", "1..2.3", "fe80::1%eth0", "fe80::1%", "[2001:db8::1]",
          "2001:db8::1/64", "2001:db8::1 evil.example", "1::2::3", ":::", "2001:db8::1\n::2 x",
          "::ffff:1.2.3.04", "g::1"}) {
        EXPECT_EQ(apply_entry(target, {"a.example"}, address).status,
                  HostsActionStatus::InvalidAddress)
            << address;
        EXPECT_EQ(hosts_lines({"a.example"}, address), std::nullopt) << address;
    }
    EXPECT_EQ(hosts_content(), "x\r\n");
    EXPECT_EQ(hosts_lines({"a.example"}, "10.0.0.7"), "10.0.0.7 a.example\r\n");
}

TEST_F(HostsActions, WaitForTheWriteLockIsBoundedAndExplained) {
    write_hosts("127.0.0.1 localhost\r\n");
    ASSERT_EQ(prepare_private_directory(target.backup_directory), PrivateDirectory::Ready);
    std::optional<WriteLock> other_run =
        WriteLock::acquire(target.hosts, std::chrono::milliseconds(0));
    ASSERT_EQ(other_run->status(), WriteLock::Status::Held);

    HostsActionOptions options;
    options.lock_wait = std::chrono::milliseconds(100);
    HostsActionResult busy = apply_entry(target, {"a.example"}, "10.0.0.1", options);
    EXPECT_EQ(busy.status, HostsActionStatus::WriteLockBusy);
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\r\n");
    EXPECT_TRUE(hosts_backups(target).empty()) << "nothing was even backed up";
    EXPECT_EQ(Messages(nullptr, Language::EN, true).hosts_action(HostsAction::Apply, busy),
              "Another run is still writing the hosts file; nothing was changed. Try again in a "
              "moment.");

    other_run.reset();
    EXPECT_EQ(apply_entry(target, {"a.example"}, "10.0.0.1", options).status,
              HostsActionStatus::Done);
    EXPECT_EQ(hosts_content(), "127.0.0.1 localhost\r\n10.0.0.1 a.example\r\n\r\n");
}

// Writers started together each read the file only after the one before has written it, so
// every change is in the file at the end.
TEST_F(HostsActions, ConcurrentWritersAllKeepTheirChange) {
    std::string original = "127.0.0.1 localhost\r\n";
    for (int line = 0; line < 5000; ++line) {
        original += "10.1." + std::to_string(line / 256) + "." + std::to_string(line % 256) +
                    " host" + std::to_string(line) + ".example\r\n";
    }
    original += "10.9.9.9 cleaned.example\r\n";
    for (int round = 0; round < 5; ++round) {
        write_hosts(original);
        std::vector<HostsActionResult> results(5);
        std::vector<std::thread> writers;
        for (int writer = 0; writer < 4; ++writer) {
            writers.emplace_back([&, writer] {
                std::string name = "writer" + std::to_string(writer) + ".example";
                results[writer] = apply_entry(target, {name}, "10.0.0." + std::to_string(writer));
            });
        }
        writers.emplace_back([&] { results[4] = clean_entry(target, {"cleaned.example"}); });
        for (std::thread& writer : writers) {
            writer.join();
        }
        std::string content = hosts_content();
        for (int writer = 0; writer < 4; ++writer) {
            EXPECT_EQ(results[writer].status, HostsActionStatus::Done) << writer;
            std::string line = "10.0.0." + std::to_string(writer) + " writer" +
                               std::to_string(writer) + ".example\r\n";
            EXPECT_NE(content.find(line), std::string::npos) << "round " << round << ": " << line;
        }
        EXPECT_EQ(results[4].status, HostsActionStatus::Done);
        EXPECT_EQ(content.find("cleaned.example"), std::string::npos) << "round " << round;
        EXPECT_NE(content.find("host4999.example"), std::string::npos) << "round " << round;
    }
}

}  // namespace
}  // namespace quorvi
