#include "hosts/hosts_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "hosts/file_store.h"
#include "hosts/hosts_file.h"
#include "hosts_fixture.h"
#include "support/file_io.h"

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvi {
namespace {

const auto kNoon =
    std::chrono::sys_days(std::chrono::year{2026} / 12 / 13) + std::chrono::hours(12);

struct HostsBackups : HostsFixture {
    // Gives the hosts file `content`, then backs it up as a rewrite would.
    std::filesystem::path back_up(std::string_view content,
                                  std::chrono::system_clock::time_point now = kNoon) {
        write_file(hosts, content);
        std::optional<std::filesystem::path> saved = save_backup_of_file(backups, hosts, now);
        EXPECT_TRUE(saved) << content;
        return saved.value_or(std::filesystem::path());
    }
    std::vector<std::string> listed_contents() const {
        std::vector<std::string> contents;
        for (const BackupFile& backup : list_backups(backups, hosts)) {
            contents.push_back(content_of(backup.path));
        }
        return contents;
    }
    // A backup as a numbered one of this hosts file would be named, holding `content`.
    void plant_numbered(std::uint64_t sequence, std::string_view content) {
        write_file(backups / numbered_backup_name(backup_file_key(hosts), sequence, kNoon,
                                                  proof_of(content)),
                   content);
    }
};

// The name proves the content whole; a copy cut short, changed, or made by an older version
// without a proof is never taken for one.
TEST_F(HostsBackups, ContentIsProvedByTheLengthAndChecksumInTheName) {
    back_up("127.0.0.1 localhost\r\n");
    std::vector<BackupFile> listed = list_backups(backups, hosts);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].proof, proof_of("127.0.0.1 localhost\r\n"));
    BackupContent whole = read_backup(listed[0]);
    EXPECT_EQ(whole.status, BackupContent::Status::Whole);
    EXPECT_EQ(whole.bytes, "127.0.0.1 localhost\r\n");

    struct Case {
        std::string_view content;
        bool legacy_name;
        BackupContent::Status status;
    };
    const Case cases[] = {
        {"127.0.0.1 loc", false, BackupContent::Status::Damaged},
        {"127.0.0.1 localhosT\r\n", false, BackupContent::Status::Damaged},
        {"", false, BackupContent::Status::Damaged},
        {"127.0.0.1 localhost\r\n", true, BackupContent::Status::Unproven},
    };
    for (const Case& c : cases) {
        BackupFile backup = listed[0];
        if (c.legacy_name) {
            backup.path = backups / "hosts-20200101-000000-000-00.bak";
            backup.proof.reset();
        }
        write_file(backup.path, c.content);
        EXPECT_EQ(read_backup(backup).status, c.status) << c.content;
    }
    EXPECT_EQ(list_backups(backups, hosts).size(), 2u)
        << "the older version's backup is still listed";
}

// Every Apply and Clean backs the file up; however many there are, the file as it was before
// the first of them stays, listed first and named so.
TEST_F(HostsBackups, TheOriginalOutlivesManyChanges) {
    std::filesystem::path original = back_up("as the user left it\n");
    for (int version = 1; version <= 12; ++version) {
        back_up("version " + std::to_string(version) + "\n");
    }
    std::vector<BackupFile> listed = list_backups(backups, hosts);
    ASSERT_EQ(listed.size(), 1 + kBackupsKept);
    EXPECT_EQ(listed[0].path, original);
    EXPECT_EQ(listed[0].kind, BackupKind::Original);
    EXPECT_NE(listed[0].name.find("-original-"), std::string::npos) << listed[0].name;
    EXPECT_EQ(read_backup(listed[0]).bytes, "as the user left it\n");
    EXPECT_EQ(content_of(listed[1].path), "version 12\n");
    EXPECT_EQ(content_of(listed.back().path), "version 3\n");
    for (std::size_t i = 1; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].kind, BackupKind::Numbered) << listed[i].name;
        EXPECT_EQ(listed[i].sequence, 13 - i) << listed[i].name;
    }
}

// A rewrite that changes nothing leaves no second copy of the same content: the file's newest
// backup already holds it, and its path is what the writer gets.
TEST_F(HostsBackups, ContentAlreadyInTheNewestBackupIsNotCopiedAgain) {
    std::filesystem::path original = back_up("a\n");
    EXPECT_EQ(back_up("a\n"), original);
    std::filesystem::path first = back_up("b\n");
    EXPECT_NE(first, original);
    EXPECT_EQ(back_up("b\n"), first);
    EXPECT_EQ(content_of(first), "b\n");
    // Only the newest counts: going back to the original's content is a change of its own.
    std::filesystem::path second = back_up("a\n");
    EXPECT_NE(second, original);
    EXPECT_EQ(listed_contents(), (std::vector<std::string>{"a\n", "a\n", "b\n"}));

    // Same length and checksum in the name is not enough: the bytes must be the same too.
    write_file(second, "x\n");
    std::filesystem::path third = back_up("a\n");
    EXPECT_NE(third, second);
    EXPECT_EQ(content_of(third), "a\n");
}

// Applies that switch between two addresses make copies of two states only; each is kept once,
// its newest copy, so a hand edit made before them still has its place.
TEST_F(HostsBackups, TheNewestTenAreDistinctStates) {
    back_up("original\n");
    back_up("hand edit\n");
    for (int apply = 0; apply < 12; ++apply) {
        back_up(apply % 2 == 0 ? "pinned to A\n" : "pinned to B\n");
    }
    std::vector<BackupFile> listed = list_backups(backups, hosts);
    EXPECT_EQ(listed_contents(), (std::vector<std::string>{"original\n", "pinned to B\n",
                                                           "pinned to A\n", "hand edit\n"}));
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1].sequence, 13u);
    EXPECT_EQ(listed[2].sequence, 12u);
    EXPECT_EQ(read_backup(listed[3]).bytes, "hand edit\n") << "still restorable";

    // A state equal to the original takes no second place once a newer backup is made.
    back_up("original\n");
    EXPECT_EQ(listed_contents(),
              (std::vector<std::string>{"original\n", "original\n", "pinned to B\n",
                                        "pinned to A\n", "hand edit\n"}));
    back_up("pinned to A\n");
    EXPECT_EQ(listed_contents(), (std::vector<std::string>{"original\n", "pinned to A\n",
                                                           "pinned to B\n", "hand edit\n"}));
}

// The clock may go back (an RTC or NTP correction); the backup just made is still the newest,
// kept, and listed first after the original.
TEST_F(HostsBackups, AClockSetBackChangesNoOrder) {
    back_up("original\n", kNoon);
    for (int version = 1; version <= 12; ++version) {
        std::string content = "version " + std::to_string(version) + "\n";
        std::filesystem::path made = back_up(content, kNoon - std::chrono::hours(version));
        std::vector<BackupFile> listed = list_backups(backups, hosts);
        ASSERT_GE(listed.size(), 2u);
        EXPECT_EQ(listed[1].path, made) << content;
        EXPECT_EQ(content_of(made), content);
    }
    std::vector<std::string> contents = listed_contents();
    ASSERT_EQ(contents.size(), 1 + kBackupsKept);
    EXPECT_EQ(contents[0], "original\n");
    EXPECT_EQ(contents[1], "version 12\n");
    EXPECT_EQ(contents.back(), "version 3\n");
}

// Order comes from the value of the sequence number, not its text: the first number of seven
// digits comes after the last of six, and the backup it names stays.
TEST_F(HostsBackups, TheBackupJustMadeIsNeverRemoved) {
    std::filesystem::create_directory(backups);
    for (std::uint64_t sequence = 999'990; sequence <= 999'999; ++sequence) {
        plant_numbered(sequence, std::to_string(sequence));
    }
    std::filesystem::path made = back_up("newest");
    std::vector<BackupFile> listed = list_backups(backups, hosts);
    ASSERT_EQ(listed.size(), kBackupsKept);
    EXPECT_EQ(listed[0].path, made);
    EXPECT_EQ(listed[0].sequence, 1'000'000u);
    EXPECT_EQ(content_of(made), "newest");
    EXPECT_EQ(content_of(listed.back().path), "999991");
}

// Backups an older version made belong to no file and carry no sequence: they are listed
// after the file's own, newest first by the time in their names, and go first when the
// newest ten are kept.
TEST_F(HostsBackups, AnOlderVersionsBackupsAreListedLastAndRetiredFirst) {
    std::filesystem::create_directory(backups);
    const std::string older_proven =
        "hosts-20250102-000000-000-00-" + proof_text(proof_of("older 2")) + ".bak";
    const std::string older_unproven = "hosts-20250101-000000-000-00.bak";
    write_file(backups / older_proven, "older 2");
    write_file(backups / older_unproven, "older 1");
    back_up("original");
    for (int version = 1; version <= 8; ++version) {
        back_up("version " + std::to_string(version));
    }
    std::vector<BackupFile> listed = list_backups(backups, hosts);
    ASSERT_EQ(listed.size(), 11u);
    EXPECT_EQ(listed[0].kind, BackupKind::Original);
    EXPECT_EQ(content_of(listed[1].path), "version 8");
    EXPECT_EQ(listed[9].name, older_proven);
    EXPECT_EQ(read_backup(listed[9]).bytes, "older 2") << "still restorable";
    EXPECT_EQ(listed[10].name, older_unproven);

    back_up("version 9");
    std::vector<std::string> contents = listed_contents();
    ASSERT_EQ(contents.size(), 11u);
    EXPECT_EQ(contents.back(), "older 2");
    back_up("version 10");
    contents = listed_contents();
    ASSERT_EQ(contents.size(), 11u);
    EXPECT_EQ(contents.back(), "version 1");
}

// One backup folder may serve several hosts files: each has its own original, its own numbers
// and its own newest ten, and lists only its own backups.
TEST_F(HostsBackups, EachHostsFileInAFolderHasItsOwnOriginal) {
    std::filesystem::path other = dir.path() / "other-hosts";
    back_up("first original");
    for (int version = 1; version <= 12; ++version) {
        back_up("first " + std::to_string(version));
        write_file(other, "second " + std::to_string(version));
        ASSERT_TRUE(save_backup_of_file(backups, other, kNoon));
    }
    std::vector<BackupFile> first = list_backups(backups, hosts);
    std::vector<BackupFile> second = list_backups(backups, other);
    ASSERT_EQ(first.size(), 1 + kBackupsKept);
    ASSERT_EQ(second.size(), 1 + kBackupsKept);
    EXPECT_EQ(content_of(first[0].path), "first original");
    EXPECT_EQ(content_of(first[1].path), "first 12");
    EXPECT_EQ(first[1].sequence, 12u);
    EXPECT_EQ(content_of(second[0].path), "second 1");
    EXPECT_EQ(second[0].kind, BackupKind::Original);
    EXPECT_EQ(content_of(second[1].path), "second 12");
    EXPECT_EQ(second[1].sequence, 11u);
}

// Every spelling of a path that reaches the same file gives the same key; another file another.
TEST_F(HostsBackups, TheFileKeyFollowsTheFileNotTheSpelling) {
    write_file(hosts, "x");
    std::filesystem::create_directory(dir.path() / "sub");
    const std::string key = backup_file_key(hosts);
    std::vector<std::filesystem::path> same = {dir.path() / "sub" / ".." / "hosts",
                                               dir.path() / "." / "hosts"};
#ifdef _WIN32
    std::wstring upper = hosts.wstring();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
    same.push_back(upper);
#else
    std::filesystem::create_symlink(hosts, dir.path() / "link");
    same.push_back(dir.path() / "link");
#endif
    for (const std::filesystem::path& path : same) {
        EXPECT_EQ(backup_file_key(path), key) << path_to_utf8(path);
    }
    EXPECT_NE(backup_file_key(dir.path() / "hosts2"), key);
    EXPECT_EQ(key.size(), 8u);
}

TEST(BackupNames, OnlyNamesOfThisOrAnOlderVersionAreBackups) {
    const ContentProof proof = proof_of("abc");
    const std::string proof_part = proof_text(proof);
    struct Case {
        std::string name;
        std::optional<BackupKind> kind;
        std::uint64_t sequence;
        bool proved;
    };
    const Case cases[] = {
        {original_backup_name("0123abcd", kNoon, proof), BackupKind::Original, 0, true},
        {numbered_backup_name("0123abcd", 7, kNoon, proof), BackupKind::Numbered, 7, true},
        {"hosts-0123abcd-1234567-20261213-120000-" + proof_part + ".bak", BackupKind::Numbered,
         1234567, true},
        {"hosts-20261213-120000-000-00-" + proof_part + ".bak", BackupKind::OlderVersion, 0, true},
        {"hosts-20261213-120000-000-00.bak", BackupKind::OlderVersion, 0, false},
        {"hosts-0123ABCD-000001-20261213-120000-" + proof_part + ".bak", std::nullopt, 0, false},
        {"hosts-0123abcd-000001-20261213-120000.bak", std::nullopt, 0, false},
        {"hosts-0123abcd-0000000000000000001-20261213-120000-" + proof_part + ".bak", std::nullopt,
         0, false},
        {"hosts-0123abcd-first-20261213-120000-" + proof_part + ".bak", std::nullopt, 0, false},
        {"hosts-20261213-120000-000-00-3-nothex!!.bak", std::nullopt, 0, false},
        {"hosts-20261213-120000-000.bak", std::nullopt, 0, false},
        {"hosts.bak", std::nullopt, 0, false},
        {"hosts.journal", std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        std::optional<BackupName> parsed = parse_backup_name(c.name);
        ASSERT_EQ(parsed.has_value(), c.kind.has_value()) << c.name;
        if (!parsed) {
            continue;
        }
        EXPECT_EQ(parsed->kind, *c.kind) << c.name;
        EXPECT_EQ(parsed->sequence, c.sequence) << c.name;
        EXPECT_EQ(parsed->proof.has_value(), c.proved) << c.name;
        if (c.proved) {
            EXPECT_EQ(parsed->proof, proof) << c.name;
        }
    }
    EXPECT_EQ(numbered_backup_name("0123abcd", 7, kNoon, proof),
              "hosts-0123abcd-000007-20261213-120000-" + proof_part + ".bak");
}

#ifndef _WIN32
// Whoever could put a link into the backup folder would have restore copy any file into the
// hosts file; only regular files are backups.
TEST_F(HostsBackups, OnlyRegularFilesAreBackups) {
    write_file(hosts, "127.0.0.1 localhost\r\n");
    ASSERT_TRUE(save_backup_of_file(backups, hosts, kNoon));
    std::filesystem::path secret = dir.path() / "secret";
    write_file(secret, "root:x:0:0\n");
    std::string proof = proof_text(proof_of("root:x:0:0\n"));
    std::filesystem::path planted = backups / ("hosts-20990101-000000-000-00-" + proof + ".bak");
    std::filesystem::create_symlink(secret, planted);
    std::filesystem::create_directory(backups / "hosts-20990101-000000-000-01.bak");

    std::vector<BackupFile> listed = list_backups(backups, hosts);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(read_backup(listed[0]).status, BackupContent::Status::Whole);
    BackupFile link{planted, path_to_utf8(planted.filename()), 11, proof_of("root:x:0:0\n")};
    EXPECT_EQ(read_backup(link).status, BackupContent::Status::Unreadable);
}

// A folder the user named is never given another mode: one others may write into is refused.
TEST_F(HostsBackups, FolderTheUserNamedIsNeverChanged) {
    struct Case {
        mode_t mode;
        bool other_owner;
        PrivateDirectory status;
    };
    const Case cases[] = {
        {0700, false, PrivateDirectory::Ready},
        {0755, false, PrivateDirectory::Ready},
        {01777, false, PrivateDirectory::OthersCanWrite},
        {0770, false, PrivateDirectory::OthersCanWrite},
        {0700, true, PrivateDirectory::OtherOwner},
    };
    for (const Case& c : cases) {
        if (c.other_owner && geteuid() != 0) {
            continue;  // only root can hand a folder to another user
        }
        std::filesystem::remove_all(backups);
        std::filesystem::create_directory(backups);
        ASSERT_EQ(chmod(backups.c_str(), c.mode), 0);
        if (c.other_owner) {
            ASSERT_EQ(chown(backups.c_str(), 65534, 65534), 0);
        }
        EXPECT_EQ(prepare_private_directory(backups), c.status) << std::oct << c.mode;
        struct stat after {};
        ASSERT_EQ(stat(backups.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
    }

    std::filesystem::remove_all(backups);
    EXPECT_EQ(prepare_private_directory(backups / "inner"), PrivateDirectory::Ready);
    EXPECT_EQ(std::filesystem::status(backups / "inner").permissions(),
              std::filesystem::perms::owner_all)
        << "a folder made here is private from the start";
    write_file(backups / "file", "x");
    EXPECT_EQ(prepare_private_directory(backups / "file"), PrivateDirectory::NotADirectory);

    // Nothing is written without a backup, and no backup goes into a folder others can write.
    ASSERT_EQ(chmod(backups.c_str(), 01777), 0);
    write_file(hosts, "old\r\n");
    EXPECT_EQ(write_hosts_file(hosts, "new\r\n", backups).status,
              WriteOutcome::Status::BackupFailed);
    EXPECT_EQ(read_file_bytes(hosts), "old\r\n");
}
#else
TEST_F(HostsBackups, FolderTheUserNamedIsNeverChanged) {
    EXPECT_EQ(prepare_private_directory(backups), PrivateDirectory::Ready);

    std::filesystem::path shared = dir.path() / "shared";
    std::filesystem::create_directory(shared);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)", SDDL_REVISION_1, &descriptor,
        nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access_list = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &access_list, &defaulted);
    std::wstring path = shared.wstring();
    DWORD set =
        SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, access_list, nullptr);
    LocalFree(descriptor);
    ASSERT_EQ(set, static_cast<DWORD>(ERROR_SUCCESS));

    EXPECT_EQ(prepare_private_directory(shared), PrivateDirectory::OthersCanWrite);
    EXPECT_EQ(prepare_private_directory(shared), PrivateDirectory::OthersCanWrite)
        << "the folder's access list stays as the user left it";
}
#endif

}  // namespace
}  // namespace quorvi
