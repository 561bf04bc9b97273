// What a run killed in the middle of writing leaves, and how the next run clears it up.
#include <gtest/gtest.h>

#include "hosts/hosts_backup.h"
#include "hosts/hosts_file.h"
#include "hosts/pending_file.h"
#include "hosts/write_journal.h"
#include "hosts_fixture.h"

namespace quorvi {
namespace {

using HostsRecovery = HostsFixture;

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
    EXPECT_EQ(journal_at_write.journal.old_content, proof_of("old content\r\n"));
    ASSERT_EQ(content_of(hosts), "old") << "cut";

    EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean);
    EXPECT_EQ(content_of(hosts), "new content\r\n");
    EXPECT_EQ(read_journal(backups).status, JournalRead::Status::None);
    // The original comes first in the listing, then the newest: the cut file.
    std::vector<BackupFile> kept = list_backups(backups, hosts);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(content_of(kept[1].path), "old") << "the cut file was kept before the roll forward";

    // A finished rewrite leaves no journal behind.
    FileStore busy;
    busy.replace = killed.replace;
    EXPECT_EQ(write_hosts_file(hosts, "newer\r\n", backups, busy).status,
              WriteOutcome::Status::Written);
    EXPECT_EQ(read_journal(backups).status, JournalRead::Status::None);
}

// A file that cannot be opened for writing (immutable, a read-only bind mount) fails the run
// untouched. Its journal must go with it: the user may then fix the file and edit it by hand,
// and the next run must not roll the change reported as not made over that edit.
TEST_F(HostsRecovery, FailedRewriteInPlaceLeavesNoJournal) {
    write_file(hosts, "old\r\n");
    FileStore unwritable;
    unwritable.replace = [](const std::filesystem::path&, std::string_view) {
        return ReplaceStatus::Busy;
    };
    unwritable.write_in_place = [](const std::filesystem::path&, std::string_view) {
        return false;
    };
    EXPECT_EQ(write_hosts_file(hosts, "new\r\n", backups, unwritable).status,
              WriteOutcome::Status::WriteFailed);
    EXPECT_EQ(read_journal(backups).status, JournalRead::Status::None);

    write_file(hosts, "old\r\n10.0.0.9 by-hand.example\r\n");
    EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean);
    EXPECT_EQ(content_of(hosts), "old\r\n10.0.0.9 by-hand.example\r\n");
}

// What a journal a kill left does depends on what the file holds now: only a file that is
// neither the old content nor the new one is cut, and that one is backed up before it is rolled
// forward. An older version's journal recorded no old content: whatever the file holds then is
// backed up first.
TEST_F(HostsRecovery, JournalIsRolledForwardOnlyOverACutFile) {
    const std::string old_bytes = "old content\r\n";
    const std::string new_bytes = "new content\r\n";
    struct Case {
        std::string name;
        std::string now_in_file;
        bool older_journal;
        std::string expected;
    };
    const Case cases[] = {
        {"untouched", old_bytes, false, old_bytes},
        {"finished", new_bytes, false, new_bytes},
        {"cut", "old co", false, new_bytes},
        {"cut, older journal", "old co", true, new_bytes},
        {"edited by hand, older journal", old_bytes + "10.0.0.9 by-hand\r\n", true, new_bytes},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(backups);
        std::filesystem::create_directory(backups);
        if (c.older_journal) {
            write_file(backups / kJournalFileName,
                       "quorvi-hosts journal 1\n" + path_to_utf8(hosts) + "\n" +
                           proof_text(proof_of(new_bytes)) + "\n" + new_bytes);
        } else {
            ASSERT_TRUE(write_journal(backups, hosts, proof_of(old_bytes), new_bytes));
        }
        write_file(hosts, c.now_in_file);
        EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean) << c.name;
        EXPECT_EQ(content_of(hosts), c.expected) << c.name;
        EXPECT_EQ(read_journal(backups).status, JournalRead::Status::None) << c.name;
        std::vector<BackupFile> kept = list_backups(backups, hosts);
        if (c.now_in_file == c.expected) {
            EXPECT_TRUE(kept.empty()) << c.name;
        } else {
            ASSERT_EQ(kept.size(), 1u) << c.name;
            EXPECT_EQ(content_of(kept[0].path), c.now_in_file) << c.name;
        }
    }
}

// Hosts files may share a backup folder; each run finishes only its own file's journal.
TEST_F(HostsRecovery, AnotherHostsFilesJournalIsLeftAlone) {
    std::filesystem::path other = dir.path() / "other-hosts";
    write_file(hosts, "mine\r\n");
    write_file(other, "cut");
    std::filesystem::create_directory(backups);
    ASSERT_TRUE(write_journal(backups, other, proof_of("old\r\n"), "new\r\n"));
    EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean);
    EXPECT_EQ(content_of(other), "cut");
    EXPECT_EQ(read_journal(backups).status, JournalRead::Status::Found);
    EXPECT_EQ(finish_interrupted_writes(other, backups), Recovery::Clean);
    EXPECT_EQ(content_of(other), "new\r\n");
}

TEST_F(HostsRecovery, DamagedJournalIsDroppedUnused) {
    write_file(hosts, "old\r\n");
    std::filesystem::create_directory(backups);
    ASSERT_TRUE(write_journal(backups, hosts, proof_of("old\r\n"), "new content\r\n"));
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
    ASSERT_TRUE(write_journal(backups, "relative-hosts", proof_of("y"), "x"));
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

// Runs on other hosts files share folders with this one (a backup folder, the folder of the
// hosts files); their temporary files are live while they write, and must stay.
TEST_F(HostsRecovery, AnotherRunsLiveTemporaryFilesAreKept) {
    write_file(hosts, "old\r\n");
    std::filesystem::create_directory(backups);
    std::optional<PendingFile> beside = PendingFile::create(dir.path());
    std::optional<PendingFile> among_backups = PendingFile::create(backups);
    ASSERT_TRUE(beside && among_backups);
    ASSERT_TRUE(beside->write("theirs") && among_backups->write("theirs too"));

    EXPECT_EQ(finish_interrupted_writes(hosts, backups), Recovery::Clean);
    EXPECT_EQ(beside->commit(dir.path() / "other-hosts"), CommitStatus::Committed);
    EXPECT_EQ(among_backups->commit(backups / "other-backup"), CommitStatus::Committed);
    EXPECT_EQ(content_of(dir.path() / "other-hosts"), "theirs");
    EXPECT_EQ(content_of(backups / "other-backup"), "theirs too");
}

}  // namespace
}  // namespace quorvi
