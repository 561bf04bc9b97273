// What a run killed in the middle of writing leaves, and how the next run clears it up.
#include <gtest/gtest.h>

#include <fstream>

#include "hosts/hosts_file.h"
#include "hosts/pending_file.h"
#include "hosts/write_journal.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string content_of(const std::filesystem::path& path) {
    return read_file_bytes(path).value_or("<unreadable>");
}

struct HostsRecovery : ::testing::Test {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    std::filesystem::path backups = dir.path() / "backups";
};

// A rewrite in place stopped halfway (the write and the putting back alike, as a kill would
// stop them) leaves the file cut, but its journal lets the next run finish it.
TEST_F(HostsRecovery, InPlaceRewriteCutShortIsFinishedFromItsJournal) {
    write_file(hosts, "old content\r\n");
    FileStore killed;
    killed.replace = [](const std::filesystem::path&, std::string_view) {
        return ReplaceStatus::Busy;
    };
    JournalRead journal_at_write;
    int writes = 0;
    killed.write_in_place = [&](const std::filesystem::path& path, std::string_view bytes) {
        if (writes++ == 0) {
            journal_at_write = read_journal(backups);
        }
        write_file(path, bytes.substr(0, 3));
        return false;
    };
    EXPECT_EQ(write_hosts_file(hosts, "new content\r\n", backups, killed).status,
              WriteOutcome::Status::WriteFailed);
    ASSERT_EQ(journal_at_write.status, JournalRead::Status::Found)
        << "the journal is complete before the file is touched";
    EXPECT_EQ(journal_at_write.journal.target, hosts);
    EXPECT_EQ(journal_at_write.journal.bytes, "new content\r\n");
    ASSERT_EQ(content_of(hosts), "old") << "cut";

    EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean);
    EXPECT_EQ(content_of(hosts), "new content\r\n");
    EXPECT_EQ(read_journal(backups).status, JournalRead::Status::None);

    // A finished rewrite leaves no journal behind.
    FileStore busy;
    busy.replace = killed.replace;
    EXPECT_EQ(write_hosts_file(hosts, "newer\r\n", backups, busy).status,
              WriteOutcome::Status::Written);
    EXPECT_EQ(read_journal(backups).status, JournalRead::Status::None);
}

TEST_F(HostsRecovery, DamagedJournalIsDroppedUnused) {
    write_file(hosts, "old\r\n");
    std::filesystem::create_directory(backups);
    ASSERT_TRUE(write_journal(backups, hosts, "new content\r\n"));
    std::string journal = content_of(backups / kJournalFileName);
    for (std::size_t cut : {journal.size() - 1, journal.size() / 2, std::size_t{5}}) {
        write_file(backups / kJournalFileName, journal.substr(0, cut));
        EXPECT_EQ(read_journal(backups).status, JournalRead::Status::Damaged) << cut;
        EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean);
        EXPECT_EQ(content_of(hosts), "old\r\n") << cut;
        EXPECT_FALSE(std::filesystem::exists(backups / kJournalFileName)) << cut;
    }
}

// The next run may start elsewhere; it must finish the same file.
TEST_F(HostsRecovery, JournalNamesItsTargetByAnAbsolutePath) {
    std::filesystem::create_directory(backups);
    ASSERT_TRUE(write_journal(backups, "relative-hosts", "x"));
    JournalRead read = read_journal(backups);
    ASSERT_EQ(read.status, JournalRead::Status::Found);
    EXPECT_EQ(read.journal.target, std::filesystem::current_path() / "relative-hosts");
}

// Killed runs leave their temporary files beside the hosts file and in the backup folder; the
// next run removes those and nothing else.
TEST_F(HostsRecovery, StaleTemporaryFilesOfOursAreRemoved) {
    write_file(hosts, "old\r\n");
    std::filesystem::create_directory(backups);
    const std::vector<std::string> ours = {".quorvi-hosts-a1B2c3", ".quorvi-hosts-zzzzzz"};
    const std::vector<std::string> others = {".quorvi-hosts-toolong1", ".quorvi-hosts-ab.123",
                                             "quorvi-hosts-abcdef", "hosts.bak", "hosts.lock"};
    for (const std::filesystem::path& folder : {dir.path(), backups}) {
        for (const std::string& name : ours) {
            write_file(folder / name, "partial");
        }
        for (const std::string& name : others) {
            write_file(folder / name, "keep");
        }
        std::filesystem::create_directory(folder / ".quorvi-hosts-folder");
    }
    EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean);
    for (const std::filesystem::path& folder : {dir.path(), backups}) {
        for (const std::string& name : ours) {
            EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
        }
        for (const std::string& name : others) {
            EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
        }
        EXPECT_TRUE(std::filesystem::exists(folder / ".quorvi-hosts-folder"));
    }
    EXPECT_EQ(content_of(hosts), "old\r\n");
}

}  // namespace
}  // namespace quorvi
