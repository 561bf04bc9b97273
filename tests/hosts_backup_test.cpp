#include "hosts/hosts_backup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "hosts/file_store.h"
#include "hosts/hosts_file.h"
#include "support/file_io.h"
#include "temp_dir.h"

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

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

struct HostsBackups : ::testing::Test {
    TempDir dir;
    std::filesystem::path hosts = dir.path() / "hosts";
    std::filesystem::path backups = dir.path() / "backups";
};

// The name proves the content whole; a copy cut short, changed, or made by an older version
// without a proof is never taken for one.
TEST_F(HostsBackups, ContentIsProvedByTheLengthAndChecksumInTheName) {
    write_file(hosts, "127.0.0.1 localhost\r\n");
    ASSERT_TRUE(save_backup_of_file(backups, hosts, std::chrono::system_clock::now()));
    std::vector<BackupFile> listed = list_backups(backups);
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
    EXPECT_EQ(list_backups(backups).size(), 2u) << "the older version's backup is still listed";
}

TEST_F(HostsBackups, NamesSortByTimeAndNeverClash) {
    write_file(hosts, "a");
    auto now = std::chrono::system_clock::now();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(save_backup_of_file(backups, hosts, now));
    }
    write_file(hosts, "later");
    ASSERT_TRUE(save_backup_of_file(backups, hosts, now + std::chrono::milliseconds(1)));
    std::vector<BackupFile> listed = list_backups(backups);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(read_backup(listed[0]).bytes, "later");
    EXPECT_EQ(listed[1].name.substr(26, 2), "02");
    EXPECT_EQ(listed[3].name.substr(26, 2), "00");
}

#ifndef _WIN32
// Whoever could put a link into the backup folder would have restore copy any file into the
// hosts file; only regular files are backups.
TEST_F(HostsBackups, OnlyRegularFilesAreBackups) {
    write_file(hosts, "127.0.0.1 localhost\r\n");
    ASSERT_TRUE(save_backup_of_file(backups, hosts, std::chrono::system_clock::now()));
    std::filesystem::path secret = dir.path() / "secret";
    write_file(secret, "root:x:0:0\n");
    std::string proof = proof_text(proof_of("root:x:0:0\n"));
    std::filesystem::path planted = backups / ("hosts-20990101-000000-000-00-" + proof + ".bak");
    std::filesystem::create_symlink(secret, planted);
    std::filesystem::create_directory(backups / "hosts-20990101-000000-000-01.bak");

    std::vector<BackupFile> listed = list_backups(backups);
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
