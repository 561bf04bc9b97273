// The record of pins: what it keeps, its bounds, its privacy and its wholeness after a kill, and
// the states a recorded pin can be found in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "hosts/file_store.h"
#include "hosts/pin_record.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

// This fixed "now" is passed to every record and remove; the name of a record moved aside ends in
// its seconds, as pins.bad-1765700000 below shows.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1765700000));

// Each pin gets a predictable name and time from its id, e.g. id 101 gives "Entry 101" applied at
// 1765650101, so pins read back can be matched to what was recorded.
Pin pin_of(std::int32_t id, std::string address, std::filesystem::path hosts,
           std::vector<std::string> names = {"a.test", "www.a.test"}) {
    return make_pin({id, "Entry " + std::to_string(id)}, names, address,
                    std::chrono::system_clock::time_point(std::chrono::seconds(1765650000 + id)),
                    hosts);
}

std::vector<Pin> read_pins(const std::filesystem::path& directory) {
    return read_pin_record(directory).pins;
}

// A recording counts only when the record was written and nothing had to be moved aside; tests
// that start from a good record expect exactly this.
bool recorded(const PinRecordChange& change) {
    return change.written && !change.moved_aside;
}

TEST(PinRecord, RecordReplaceAndRemovePerEntryAndHostsFile) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    std::filesystem::path other = dir.path() / "other-hosts";
    EXPECT_TRUE(read_pins(dir.path()).empty());

    ASSERT_TRUE(recorded(record_pin(dir.path(), pin_of(101, "104.16.0.1", hosts), kNow)));
    // The same entry id under another hosts file is a second pin, not a replacement of the first.
    ASSERT_TRUE(recorded(record_pin(dir.path(), pin_of(101, "104.16.0.1", other), kNow)));
    Pin renamed = pin_of(101, "104.16.0.2", hosts);
    renamed.entry.name = "Game\tstore\n";  // kept on one line
    // The same id under the same hosts file replaces the earlier pin instead of adding a third.
    ASSERT_TRUE(recorded(record_pin(dir.path(), renamed, kNow)));

    std::vector<Pin> pins = read_pins(dir.path());
    ASSERT_EQ(pins.size(), 2u);
    // The replaced pin moves to the end, so the order follows the last recording; the hosts field
    // holds hosts_key of the path, not the path as given.
    EXPECT_EQ(pins[0].hosts, hosts_key(other));
    EXPECT_EQ(pins[1].hosts, hosts_key(hosts));
    EXPECT_EQ(pins[1].address, "104.16.0.2");
    EXPECT_EQ(pins[1].entry.id, 101);
    // The tab and newline become spaces, "Game\tstore\n" to "Game store ", so a name cannot split
    // the tab-separated line or start a new one.
    EXPECT_EQ(pins[1].entry.name, "Game store ");
    EXPECT_EQ(pins[1].names, (std::vector<std::string>{"a.test", "www.a.test"}));
    EXPECT_EQ(pins[1].applied_at, renamed.applied_at);

    ASSERT_TRUE(recorded(remove_pin(dir.path(), 101, hosts, kNow)));
    // Removing an id that is not recorded still writes the record and reports success.
    ASSERT_TRUE(recorded(remove_pin(dir.path(), 999, hosts, kNow)));
    pins = read_pins(dir.path());
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].hosts, hosts_key(other));
}

TEST(PinRecord, KeepsTheNewest) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    // kPinsKept + 5 distinct ids are recorded, so the oldest five (ids 1 to 5) are dropped and
    // only the newest kPinsKept remain, from 6 to kPinsKept + 5.
    for (std::int32_t id = 1; id <= std::int32_t(kPinsKept) + 5; ++id) {
        ASSERT_TRUE(recorded(record_pin(dir.path(), pin_of(id, "10.0.0.1", hosts), kNow)));
    }
    std::vector<Pin> pins = read_pins(dir.path());
    ASSERT_EQ(pins.size(), kPinsKept);
    EXPECT_EQ(pins.front().entry.id, 6);
    EXPECT_EQ(pins.back().entry.id, std::int32_t(kPinsKept) + 5);
}

// Every field is read whole and within its range; a line that is not is left out and counted,
// never read as a nearby value (a time of year 9999 overflowed into 1816, "2147483648" became
// 2147483647 and "abc" entry 0).
TEST(PinRecord, FieldsOutOfRangeLeaveTheLineOut) {
    TempDir dir;
    const std::filesystem::path record = dir.path() / kPinRecordFileName;
    const std::string v1 = "quorvi-hosts pins 1\n";
    const std::string v2 = "quorvi-hosts pins 2\n";
    // A version-1 line holds id, time, address, hosts, name and then the names; version 2 adds a
    // name count and a digest before the space-separated names.
    const std::string good_v1 = "7\t1765650000\t10.0.0.1\t/etc/hosts\tName\ta.test\n";
    const std::string digest = pin_names_digest({"a.test", "b.test"});
    // Only id, time, count and digest vary; the address, hosts, name and the two names a.test
    // b.test stay fixed.
    auto v2_line = [&](std::string id, std::string time, std::string count, std::string sum) {
        return id + "\t" + time + "\t10.0.0.1\t/etc/hosts\tName\t" + count + "\t" + sum +
               "\ta.test b.test\n";
    };
    // A negative id such as -3 is accepted as a whole int32.
    const std::string good_v2 = v2_line("-3", "1765650000", "2", digest);
    struct Case {
        std::string text;
        std::vector<std::int32_t> ids;
        std::size_t ignored;
    };
    // In the third case the count is 5000 with only two names listed, and it reads, because a pin
    // keeps only its first names; a count of 1 below the two listed, a negative count, or a digest
    // that does not match is refused.
    const Case cases[] = {
        {v1 + good_v1, {7}, 0},
        {v2 + good_v2, {-3}, 0},
        {v2 + v2_line("2147483647", "0", "5000", digest), {2147483647}, 0},
        {v2 + v2_line("2147483648", "1765650000", "2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("abc", "1765650000", "2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("1x", "1765650000", "2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("", "1765650000", "2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("1", "253402300799", "2", digest) + good_v2, {-3}, 1},  // year 9999
        {v2 + v2_line("1", "-1", "2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("1", "99999999999999999999", "2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("1", "17x", "2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("1", "1765650000", "1", digest) + good_v2, {-3}, 1},  // fewer than listed
        {v2 + v2_line("1", "1765650000", "-2", digest) + good_v2, {-3}, 1},
        {v2 + v2_line("1", "1765650000", "2", "xyz") + good_v2, {-3}, 1},
        {v1 + "1\t1765650000\t10.0.0.1\t/etc/hosts\tName\t\n" + good_v1, {7}, 1},
        {v1 + "1\t1765650000\t10.0.0.1\t/etc/hosts\n" + good_v1, {7}, 1},
        {v1 + good_v2, {}, 1},  // a line of the newer form under the older header
    };
    for (const Case& c : cases) {
        std::ofstream(record, std::ios::binary | std::ios::trunc) << c.text;
        PinRecord read = read_pin_record(dir.path());
        std::vector<std::int32_t> ids;
        for (const Pin& pin : read.pins) {
            ids.push_back(pin.entry.id);
        }
        EXPECT_EQ(ids, c.ids) << c.text;
        EXPECT_EQ(read.ignored_lines, c.ignored) << c.text;
        // The status is LinesIgnored exactly when at least one line was left out, and Read
        // otherwise.
        EXPECT_EQ(read.status,
                  c.ignored ? PinRecord::Status::LinesIgnored : PinRecord::Status::Read)
            << c.text;
    }
    // An older version's pin gets its count and digest from its names.
    std::ofstream(record, std::ios::binary | std::ios::trunc) << v1 + good_v1;
    // The version-1 line lists only a.test, so its count becomes 1 and its digest is computed from
    // that one name.
    Pin old = read_pins(dir.path()).at(0);
    EXPECT_EQ(old.name_count, 1u);
    EXPECT_EQ(old.names_digest, pin_names_digest({"a.test"}));
}

// An entry of thousands of long names made the record pass its read limit, and every pin was
// lost. A pin keeps its first names, with the count and digest of all.
TEST(PinRecord, AHugeEntryKeepsTheRecordReadable) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    std::vector<std::string> names;
    // Each name is 180 letters plus its number plus ".example.test", about 195 bytes, so one pin
    // holding all 6500 names would be over a megabyte.
    for (int i = 0; i < 6500; ++i) {
        names.push_back(std::string(180, 'n') + std::to_string(i) + ".example.test");
    }
    ASSERT_TRUE(recorded(record_pin(dir.path(), pin_of(1, "10.0.0.1", hosts), kNow)));
    ASSERT_TRUE(recorded(record_pin(dir.path(), pin_of(2, "10.0.0.2", hosts, names), kNow)));
    // Two such pins are recorded, and the record still reads whole with all three pins, the small
    // one keeping both its names.
    ASSERT_TRUE(recorded(record_pin(dir.path(), pin_of(3, "10.0.0.3", hosts, names), kNow)));

    PinRecord read = read_pin_record(dir.path());
    EXPECT_EQ(read.status, PinRecord::Status::Read);
    ASSERT_EQ(read.pins.size(), 3u);
    EXPECT_EQ(read.pins[0].names, (std::vector<std::string>{"a.test", "www.a.test"}));
    const Pin& big = read.pins[1];
    EXPECT_EQ(big.name_count, 6500u);
    // Only the first kPinNamesKept names are stored, while name_count and the digest cover all
    // 6500.
    EXPECT_EQ(big.names, std::vector<std::string>(names.begin(), names.begin() + kPinNamesKept));
    EXPECT_EQ(big.names_digest, pin_names_digest(names));
    names.back() += "x";
    // Changing only the last name, which is well past the stored ones, changes the digest, so the
    // digest covers the names that are not stored.
    EXPECT_NE(big.names_digest, pin_names_digest(names));
    // The most 64 such pins take stays readable.
    EXPECT_LE(std::filesystem::file_size(read.path) * kPinsKept / 2, kPinRecordMaxBytes);
}

// A record that does not read whole is moved aside before anything replaces it, and the pins
// that did read go on into the new one.
TEST(PinRecord, WhatDoesNotReadWholeIsMovedAsideNotReplaced) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    const std::filesystem::path record = dir.path() / kPinRecordFileName;
    // kept_line is a valid version-1 pin for entry 5 under this hosts key; it goes on into the new
    // record only when the old record reads with lines ignored.
    const std::string kept_line =
        "5\t1765650000\t10.0.0.5\t" + path_to_utf8(hosts_key(hosts)) + "\tKept\ta.test\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        PinRecord::Status status;
        std::vector<std::int32_t> after;  // the entries of the new record
    };
    const Case cases[] = {
        {"junk",
         [&] { std::ofstream(record, std::ios::binary) << std::string(2'000'000, '\x01'); },
         PinRecord::Status::Unreadable,
         {9}},
        {"past the limit",
         [&] {
             // The header and a valid line come first, but the file as a whole is past
             // kPinRecordMaxBytes, so it is Unreadable and pin 5 is not carried over.
             std::ofstream(record, std::ios::binary)
                 << "quorvi-hosts pins 1\n" + kept_line + std::string(kPinRecordMaxBytes, '#');
         },
         PinRecord::Status::Unreadable,
         {9}},
        {"a line out of range",
         [&] {
             // Only the out-of-range line is dropped, so the record is LinesIgnored and pin 5 goes
             // on into the new record ahead of 9.
             std::ofstream(record, std::ios::binary)
                 << "quorvi-hosts pins 1\n1\t253402300799\t10.0.0.1\tx\tY\ta.test\n" + kept_line;
         },
         PinRecord::Status::LinesIgnored,
         {5, 9}},
        {"a folder",
         [&] { std::filesystem::create_directory(record); },
         PinRecord::Status::Unreadable,
         {9}},
#ifndef _WIN32
        {"a pipe",
         [&] { ASSERT_EQ(mkfifo(record.c_str(), 0600), 0); },
         PinRecord::Status::Unreadable,
         {9}},
#endif
    };
    for (const Case& c : cases) {
        // Each case starts from an empty directory, so no earlier moved-aside record takes the
        // pins.bad- name this case expects.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        c.make();
        EXPECT_EQ(read_pin_record(dir.path()).status, c.status) << c.name;

        PinRecordChange change = record_pin(dir.path(), pin_of(9, "10.0.0.9", hosts), kNow);
        EXPECT_TRUE(change.written) << c.name;
        ASSERT_TRUE(change.moved_aside) << c.name;
        // The suffix is the seconds of kNow, the time passed to record_pin.
        EXPECT_EQ(path_to_utf8(change.moved_aside->filename()), "pins.bad-1765700000") << c.name;
        EXPECT_TRUE(is_plain_file(record)) << c.name;
        // symlink_status checks only that the moved-aside entry is there, whatever its type,
        // without opening a pipe or following a link.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(*change.moved_aside)))
            << c.name;
        std::vector<std::int32_t> ids;
        for (const Pin& pin : read_pins(dir.path())) {
            ids.push_back(pin.entry.id);
        }
        EXPECT_EQ(ids, c.after) << c.name;
        // A second moved-aside record never takes the first one's place.
        std::filesystem::remove(record);
        // A second bad record at the same kNow cannot take pins.bad-1765700000, which is already
        // taken, so it must get a different name.
        std::filesystem::create_directory(record);
        std::optional<std::filesystem::path> second =
            record_pin(dir.path(), pin_of(9, "10.0.0.9", hosts), kNow).moved_aside;
        ASSERT_TRUE(second) << c.name;
        EXPECT_NE(*second, *change.moved_aside) << c.name;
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
    // Addresses are compared by value, so upper case, zeros written out and leading zeros all
    // match 2001:db8::7; a zone suffix such as %eth0 does not, and gives Changed.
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
    ASSERT_TRUE(
        recorded(record_pin(dir.path(), pin_of(1, "10.0.0.1", dir.path() / "hosts"), kNow)));
    struct stat status {};
    ASSERT_EQ(stat((dir.path() / kPinRecordFileName).c_str(), &status), 0);
    // Only the owner's read and write bits may be set, with nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A run killed while it records leaves the previous record or the new one, never a torn file:
// a child records pins in a loop and is killed at moments spread over its work.
TEST(PinRecord, SurvivesAKillWhileWriting) {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    // Twenty names per pin make each write long enough that some kills land partway through it.
    const std::vector<std::string> names(20, "name.test");
    ASSERT_TRUE(recorded(record_pin(dir.path(), pin_of(1, "10.0.0.1", hosts, names), kNow)));
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never returns: id % 40 + 1 cycles 1 to 40, e.g. 40 goes back to 1, and
            // each address ends in its id so a pin read back can be checked against itself.
            for (std::int32_t id = 1;; id = id % 40 + 1) {
                record_pin(dir.path(), pin_of(id, "10.0.0." + std::to_string(id), hosts, names),
                           kNow);
            }
        }
        // The delay grows from 2000 to 30500 microseconds over the 20 rounds (2000 + 19 * 1500),
        // so the kills fall at different points in the child's writes.
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        // The child is reaped before the record is read, so no write from it can still be under
        // way.
        waitpid(child, nullptr, 0);
        std::string text = read_file_bytes(dir.path() / kPinRecordFileName).value_or("");
        std::vector<Pin> pins = read_pins(dir.path());
        ASSERT_FALSE(text.empty()) << "round " << round;
        // One header line plus one line per pin: a torn or mixed line would not read as a pin and
        // would break this count.
        EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '\n')), pins.size() + 1)
            << "round " << round << ": a line that does not read as a pin";
        for (const Pin& pin : pins) {
            // An address that does not match its id, or a name list that is not 20 long, would
            // mean a line was pieced together from two writes.
            EXPECT_EQ(pin.address, "10.0.0." + std::to_string(pin.entry.id));
            EXPECT_EQ(pin.names.size(), 20u);
        }
    }
}
#endif

}  // namespace
}  // namespace quorvi
