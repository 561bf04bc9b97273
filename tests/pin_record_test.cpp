// The record of pins: what it keeps, its bounds, its privacy and its wholeness after a kill, and
// the states a recorded pin can be found in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "hosts/pin_record.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

Pin pin_of(std::int32_t id, std::string address, std::filesystem::path hosts,
           std::vector<std::string> names = {"a.test", "www.a.test"}) {
    return {{id, "Entry " + std::to_string(id)},
            std::move(names),
            std::move(address),
            std::chrono::system_clock::time_point(std::chrono::seconds(1765650000 + id)),
            std::move(hosts)};
}

TEST(PinRecord, RecordReplaceAndRemovePerEntryAndHostsFile) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    std::filesystem::path other = dir.path() / "other-hosts";
    EXPECT_TRUE(read_pins(dir.path()).empty());

    ASSERT_TRUE(record_pin(dir.path(), pin_of(101, "104.16.0.1", hosts)));
    ASSERT_TRUE(record_pin(dir.path(), pin_of(101, "104.16.0.1", other)));
    Pin renamed = pin_of(101, "104.16.0.2", hosts);
    renamed.entry.name = "Game\tstore\n";  // kept on one line
    ASSERT_TRUE(record_pin(dir.path(), renamed));

    std::vector<Pin> pins = read_pins(dir.path());
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].hosts, hosts_key(other));
    EXPECT_EQ(pins[1].hosts, hosts_key(hosts));
    EXPECT_EQ(pins[1].address, "104.16.0.2");
    EXPECT_EQ(pins[1].entry.id, 101);
    EXPECT_EQ(pins[1].entry.name, "Game store ");
    EXPECT_EQ(pins[1].names, (std::vector<std::string>{"a.test", "www.a.test"}));
    EXPECT_EQ(pins[1].applied_at, renamed.applied_at);

    ASSERT_TRUE(remove_pin(dir.path(), 101, hosts));
    ASSERT_TRUE(remove_pin(dir.path(), 999, hosts));
    pins = read_pins(dir.path());
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].hosts, hosts_key(other));
}

TEST(PinRecord, KeepsTheNewestAndReadsOnlyWhatIsItsOwn) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    for (std::int32_t id = 1; id <= std::int32_t(kPinsKept) + 5; ++id) {
        ASSERT_TRUE(record_pin(dir.path(), pin_of(id, "10.0.0.1", hosts)));
    }
    std::vector<Pin> pins = read_pins(dir.path());
    ASSERT_EQ(pins.size(), kPinsKept);
    EXPECT_EQ(pins.front().entry.id, 6);
    EXPECT_EQ(pins.back().entry.id, std::int32_t(kPinsKept) + 5);

    const std::filesystem::path record = dir.path() / kPinRecordFileName;
    const std::string good = "1\t1765650000\t10.0.0.1\t/etc/hosts\tName\ta.test\n";
    struct Case {
        std::string text;
        std::size_t pins;
    };
    const Case cases[] = {
        {"quorvi-hosts pins 1\n" + good, 1},
        {"someone else's file\n" + good, 0},
        {"quorvi-hosts pins 1\n1\t17x\t10.0.0.1\t/etc/hosts\tName\ta.test\n" + good, 1},
        {"quorvi-hosts pins 1\n1\t1765650000\t10.0.0.1\t/etc/hosts\tName\t\n" + good, 1},
        {"quorvi-hosts pins 1\n1\t1765650000\t10.0.0.1\t/etc/hosts\n" + good, 1},
        {"quorvi-hosts pins 1\n" + good + std::string(kPinRecordMaxBytes, '#'), 0},
    };
    for (const Case& c : cases) {
        std::ofstream(record, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(read_pins(dir.path()).size(), c.pins) << c.text.substr(0, 60);
    }
}

TEST(PinRecord, StateOfAPinInTheHostsText) {
    Pin pin = pin_of(1, "104.16.0.1", "/etc/hosts");
    struct Case {
        std::string_view hosts;
        PinState state;
    };
    const Case cases[] = {
        {"104.16.0.1 a.test\r\n104.16.0.1 WWW.A.test # pinned\r\n", PinState::InPlace},
        {"104.16.0.1 other.test a.test www.a.test\n", PinState::InPlace},
        {"104.16.0.1 a.test\n", PinState::Removed},
        {"# 104.16.0.1 a.test\n# 104.16.0.1 www.a.test\n", PinState::Removed},
        {"104.16.0.1 a.test\n10.0.0.9 www.a.test\n", PinState::Changed},
        // The first line for a name decides, as it does for the resolver.
        {"10.0.0.9 a.test\n104.16.0.1 a.test www.a.test\n", PinState::Changed},
        {"10.0.0.9 www.a.test\n", PinState::Changed},
        {"", PinState::Removed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pin_state(pin, c.hosts), c.state) << c.hosts;
    }
    // Another program may write the pinned IPv6 address in another spelling.
    Pin ipv6 = pin_of(1, "2001:db8::7", "/etc/hosts");
    const Case ipv6_cases[] = {
        {"2001:DB8:0:0:0:0:0:7 a.test www.a.test\n", PinState::InPlace},
        {"2001:db8::7 a.test\n2001:0db8::0007 www.a.test\n", PinState::InPlace},
        {"2001:db8::7 a.test\n2001:db8::8 www.a.test\n", PinState::Changed},
        {"2001:db8::7%eth0 a.test www.a.test\n", PinState::Changed},
        {"2001:db8::7 a.test\n", PinState::Removed},
    };
    for (const Case& c : ipv6_cases) {
        EXPECT_EQ(pin_state(ipv6, c.hosts), c.state) << c.hosts;
    }
}

#ifndef _WIN32
TEST(PinRecord, PrivateToItsOwner) {
    TempDir dir;
    ASSERT_TRUE(record_pin(dir.path(), pin_of(1, "10.0.0.1", dir.path() / "hosts")));
    struct stat status {};
    ASSERT_EQ(stat((dir.path() / kPinRecordFileName).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A run killed while it records leaves the previous record or the new one, never a torn file:
// a child records pins in a loop and is killed at moments spread over its work.
TEST(PinRecord, SurvivesAKillWhileWriting) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    const std::vector<std::string> names(20, "name.test");
    ASSERT_TRUE(record_pin(dir.path(), pin_of(1, "10.0.0.1", hosts, names)));
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::int32_t id = 1;; id = id % 40 + 1) {
                record_pin(dir.path(), pin_of(id, "10.0.0." + std::to_string(id), hosts, names));
            }
        }
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string text = read_file_bytes(dir.path() / kPinRecordFileName).value_or("");
        std::vector<Pin> pins = read_pins(dir.path());
        ASSERT_FALSE(text.empty()) << "round " << round;
        EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '\n')), pins.size() + 1)
            << "round " << round << ": a line that does not read as a pin";
        for (const Pin& pin : pins) {
            EXPECT_EQ(pin.address, "10.0.0." + std::to_string(pin.entry.id));
            EXPECT_EQ(pin.names.size(), 20u);
        }
    }
}
#endif

}  // namespace
}  // namespace quorvi
