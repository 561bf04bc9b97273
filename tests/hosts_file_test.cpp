/*
 * Tests `write_hosts_file` and its helpers against a hosts file and backup directory that
 * `HostsFixture` makes in a fresh temporary directory. Each test lays down old content with
 * `write_file`, calls `write_hosts_file`, then checks the `WriteOutcome` status and method, the
 * bytes on disk through `content_of`, and the backups. Some tests pass a `FileStore` whose
 * `replace` or `write_in_place` callback is swapped for a lambda to force one path. A write backs
 * up first and then replaces the file atomically, and it falls back to an in-place rewrite when
 * the replace answers Busy. Platform blocks check what the new file must keep: attributes and
 * access lists on Windows, and links, mode and owner elsewhere.
 */
#include "hosts/hosts_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hosts/hosts_backup.h"
#include "hosts_fixture.h"

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include "support/unique_handle_win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvi {
namespace {

using HostsFile = HostsFixture;

TEST_F(HostsFile, ReplacesAtomicallyAfterBackingUp) {
    write_file(hosts, "old\r\n");
#ifndef _WIN32
    // The inode is taken before the write so that the later comparison proves a new file took the
    // name, rather than the old one being rewritten.
    struct stat before {};
    ASSERT_EQ(stat(hosts.c_str(), &before), 0);
#endif
    WriteOutcome outcome = write_hosts_file(hosts, "new\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_EQ(outcome.method, WriteOutcome::Method::AtomicReplace);
    EXPECT_EQ(content_of(hosts), "new\r\n");
    ASSERT_TRUE(outcome.backup);
    EXPECT_EQ(content_of(*outcome.backup), "old\r\n");
    // Only the hosts file and the backup directory: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
#ifndef _WIN32
    struct stat after {};
    ASSERT_EQ(stat(hosts.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
    // Masking with 0777 compares only the permission bits and drops the file type bits.
    EXPECT_EQ(after.st_mode & 0777, 0644u);
#endif
}

TEST_F(HostsFile, MissingFileIsCreatedWithoutBackup) {
    // A file that is not there is reported as Missing, not as empty, and so the write that follows
    // has nothing to back up and `outcome.backup` stays empty.
    EXPECT_EQ(load_hosts_file(hosts).status, LoadedHosts::Status::Missing);
    WriteOutcome outcome = write_hosts_file(hosts, "127.0.0.1 localhost\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_FALSE(outcome.backup);
    EXPECT_EQ(content_of(hosts), "127.0.0.1 localhost\r\n");

    // A directory in the file's place cannot be read as a hosts file.
    EXPECT_EQ(load_hosts_file(dir.path()).status, LoadedHosts::Status::Unreadable);
    // Nor can a file in a directory that does not exist be written.
    std::filesystem::path nowhere = dir.path() / "missing" / "hosts";
    // The "missing" parent directory is never made, so the write gives WriteFailed rather than
    // creating directories on its way.
    EXPECT_EQ(write_hosts_file(nowhere, "x", backups).status, WriteOutcome::Status::WriteFailed);
}

// What the write makes of each answer of the store's atomic replace.
TEST_F(HostsFile, EachReplaceAnswerHasItsOutcome) {
    // Each case pairs the answer the fake `replace` returns with the outcome and the file content
    // expected afterwards.
    struct Case {
        ReplaceStatus replace;
        WriteOutcome::Status status;
        std::string_view content_after;
    };
    // The old content is longer than "new\r\n", so the Busy case shows the in-place write
    // truncates; an overwrite of only the first five bytes would leave the old tail.
    const std::string_view old_content = "a much longer old content\r\n";
    const Case cases[] = {
        // A busy file is rewritten in place, its longer old tail cut off.
        {ReplaceStatus::Busy, WriteOutcome::Status::Written, "new\r\n"},
        {ReplaceStatus::Failed, WriteOutcome::Status::WriteFailed, old_content},
        // "Replaced" while the old file stays: security software that puts it back at once.
        {ReplaceStatus::Replaced, WriteOutcome::Status::ReadBackDiffers, old_content},
    };
    for (const Case& c : cases) {
        write_file(hosts, old_content);
        FileStore store;
        // Only `replace` is overridden; the Busy case expects "new\r\n" on disk, so the store's
        // own in-place write must still run.
        store.replace = [&c](const std::filesystem::path&, std::string_view) { return c.replace; };
        WriteOutcome outcome = write_hosts_file(hosts, "new\r\n", backups, store);
        EXPECT_EQ(outcome.status, c.status) << static_cast<int>(c.replace);
        // For Replaced the fake reports success without touching the disk, so reading the file
        // back finds the old bytes.
        EXPECT_EQ(content_of(hosts), c.content_after) << static_cast<int>(c.replace);
        if (c.status == WriteOutcome::Status::Written) {
            // The method is checked only for Written, the one case whose write went through.
            EXPECT_EQ(outcome.method, WriteOutcome::Method::InPlace);
        }
    }
}

TEST_F(HostsFile, InPlaceRewriteStoppedHalfwayIsUndone) {
    write_file(hosts, "old\r\n");
    FileStore halfway;
    // A Busy replace sends the write down the in-place path.
    halfway.replace = [](const std::filesystem::path&, std::string_view) {
        return ReplaceStatus::Busy;
    };
    bool first_call = true;
    // The first call acts as a rewrite cut off halfway, leaving "ne" (the first two bytes of "new
    // content\r\n") and reporting failure. Later calls go to the real in-place write, so an undo
    // made through this callback can succeed.
    halfway.write_in_place = [&](const std::filesystem::path& path, std::string_view bytes) {
        if (first_call) {
            first_call = false;
            write_file(path, bytes.substr(0, 2));
            return false;
        }
        return write_file_in_place(path, bytes);
    };
    EXPECT_EQ(write_hosts_file(hosts, "new content\r\n", backups, halfway).status,
              WriteOutcome::Status::WriteFailed);
    EXPECT_EQ(content_of(hosts), "old\r\n");
}

TEST_F(HostsFile, KeepsTheOriginalAndTheNewestTenBackups) {
    write_file(hosts, "version 0");
    // Twelve writes, each of which backs up the content it is about to replace, make backups of
    // versions 0 through 11.
    for (int version = 1; version <= 12; ++version) {
        ASSERT_EQ(write_hosts_file(hosts, "version " + std::to_string(version), backups).status,
                  WriteOutcome::Status::Written);
    }
    std::vector<BackupFile> listed = list_backups(backups, hosts);
    // The list holds the original, version 0, first and then the newest backups from newest to
    // oldest. With ten kept, that is versions 11 down to 2, so version 1 is dropped.
    ASSERT_EQ(listed.size(), 1 + kBackupsKept);
    EXPECT_EQ(content_of(listed.front().path), "version 0");
    EXPECT_EQ(content_of(listed[1].path), "version 11");
    EXPECT_EQ(content_of(listed.back().path), "version 2");
    // The size is the byte count: "version 11" is ten bytes.
    EXPECT_EQ(listed[1].size, 10u);
}

// A reader must find the old file or the new one at every moment, never none: a reader that
// took a missing file for an empty one would write back nothing but its own lines.
TEST_F(HostsFile, NoMomentWithoutTheFileWhileItIsReplaced) {
    write_file(hosts, "old\r\n");
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    // The reader polls as fast as it can while the main thread replaces; the `error_code` overload
    // keeps `exists` from throwing on a failed check.
    std::thread reader([&] {
        while (!done) {
            std::error_code error;
            if (!std::filesystem::exists(hosts, error)) {
                ++missing;
            }
        }
    });
    int replaced = 0;
    // Three hundred replaces give the reader many chances to catch a gap between the old file
    // going and the new one arriving.
    for (int round = 0; round < 300; ++round) {
        // The comparison yields 1 for each Replaced answer, so all 300 must succeed.
        replaced += replace_file_atomically(hosts, "version " + std::to_string(round)) ==
                    ReplaceStatus::Replaced;
    }
    // `done` is set only after the last round, so the reader watches every replace.
    done = true;
    reader.join();
    EXPECT_EQ(replaced, 300);
    EXPECT_EQ(missing, 0);
}

TEST_F(HostsFile, NoWriteWithoutABackup) {
    write_file(hosts, "old\r\n");
    // A regular file at the backup path keeps the backup directory from being made, and the hosts
    // file must then stay untouched.
    write_file(backups, "a file where the backup directory should be");
    WriteOutcome outcome = write_hosts_file(hosts, "new\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::BackupFailed);
    EXPECT_EQ(content_of(hosts), "old\r\n");
}

#ifdef _WIN32
DWORD attributes_of(const std::filesystem::path& path) {
    return GetFileAttributesW(path.c_str());
}

TEST_F(HostsFile, ReadOnlyAndHiddenAttributesComeBackAfterTheWrite) {
    write_file(hosts, "old\r\n");
    const DWORD protection = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    // The read-only attribute would stop an ordinary write; the test checks that the write gets
    // through and that both attributes are set again afterwards.
    ASSERT_TRUE(SetFileAttributesW(hosts.c_str(), protection));
    WriteOutcome outcome = write_hosts_file(hosts, "new\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_EQ(content_of(hosts), "new\r\n");
    EXPECT_EQ(attributes_of(hosts) & protection, protection);
    // Clears the attributes so that the read-only file can be deleted with the temporary
    // directory.
    SetFileAttributesW(hosts.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The command line passes on paths as the user typed them, such as "/tmp/dir/hosts": a
// root-relative path on Windows, a path of the Unix side under Wine.
TEST(HostsFilePath, RootRelativePathWithForwardSlashesIsReplaced) {
    // The process id in the name keeps concurrent runs apart. This test has no fixture, so it
    // removes the directory itself.
    const std::wstring directory =
        L"/tmp/quorvi-hosts-test-" + std::to_wstring(GetCurrentProcessId());
    std::filesystem::create_directories(directory);
    const std::filesystem::path typed = directory + L"/hosts";
    write_file(typed, "old\r\n");
    WriteOutcome outcome = write_hosts_file(typed, "new\r\n", directory + L"/backups");
    // The content is read before the directory is removed, and the checks come after the cleanup.
    std::string content = content_of(typed);
    std::filesystem::remove_all(directory);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_EQ(outcome.method, WriteOutcome::Method::AtomicReplace);
    EXPECT_EQ(content, "new\r\n");
}

// Renders a file's DACL as SDDL text, so that two access lists can be compared as strings; it
// gives a placeholder when the DACL cannot be read.
std::wstring access_list_text(const std::filesystem::path& path) {
    PACL access_list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &access_list, nullptr, &descriptor) != ERROR_SUCCESS) {
        return L"<unreadable>";
    }
    LPWSTR text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                         DACL_SECURITY_INFORMATION, &text, nullptr);
    std::wstring result = text ? text : L"<none>";
    LocalFree(text);
    LocalFree(descriptor);
    return result;
}

TEST_F(HostsFile, ReplacedFileKeepsItsAccessList) {
    write_file(hosts, "old\r\n");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A protected DACL: full access for SYSTEM and Administrators, read access for Everyone.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access_list = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &access_list, &defaulted);
    std::wstring path = hosts.wstring();
    DWORD set =
        SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, access_list, nullptr);
    // `access_list` points into `descriptor`, so the descriptor is freed only after the set has
    // used it.
    LocalFree(descriptor);
    ASSERT_EQ(set, static_cast<DWORD>(ERROR_SUCCESS));
    std::wstring before = access_list_text(hosts);

    WriteOutcome outcome = write_hosts_file(hosts, "new\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_EQ(outcome.method, WriteOutcome::Method::AtomicReplace);
    EXPECT_EQ(access_list_text(hosts), before);
}

TEST_F(HostsFile, FileHeldOpenWithoutDeleteSharingIsRewrittenInPlace) {
    write_file(hosts, "old content\r\n");
    // The handle is opened without FILE_SHARE_DELETE, so the file cannot be replaced while it is
    // held. It does allow write sharing, which leaves the in-place rewrite possible.
    UniqueHandle holder(CreateFileW(hosts.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    WriteOutcome outcome = write_hosts_file(hosts, "new\r\n", backups);
    // The handle is closed before `content_of` reads the file.
    holder.reset();
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_EQ(outcome.method, WriteOutcome::Method::InPlace);
    EXPECT_EQ(content_of(hosts), "new\r\n");
}
#else
TEST_F(HostsFile, SymbolicLinkKeepsPointingAtTheRewrittenFile) {
    std::filesystem::path real = dir.path() / "real-hosts";
    write_file(real, "old\r\n");
    // `hosts` is a link to `real-hosts`, and the write must change the target while the link stays
    // a link.
    std::filesystem::create_symlink(real, hosts);
    EXPECT_EQ(write_hosts_file(hosts, "new\r\n", backups).status, WriteOutcome::Status::Written);
    EXPECT_TRUE(std::filesystem::is_symlink(hosts));
    EXPECT_EQ(content_of(real), "new\r\n");
}

// A link to a file not made yet names where the file belongs, as a live link does; through two
// links and a relative one too.
TEST_F(HostsFile, DanglingSymbolicLinkGetsItsTargetMade) {
    std::filesystem::create_directory(dir.path() / "etc");
    std::filesystem::path real = dir.path() / "etc" / "real-hosts";
    // The relative target resolves against the link's directory, so the chain runs from `hosts`
    // through `first-link` to `etc/real-hosts`, which does not exist yet.
    std::filesystem::create_symlink("etc/real-hosts", dir.path() / "first-link");
    std::filesystem::create_symlink(dir.path() / "first-link", hosts);
    EXPECT_EQ(load_hosts_file(hosts).status, LoadedHosts::Status::Missing);
    WriteOutcome outcome = write_hosts_file(hosts, "127.0.0.1 localhost\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_TRUE(std::filesystem::is_symlink(hosts));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "first-link"));
    EXPECT_EQ(content_of(real), "127.0.0.1 localhost\r\n");
    // `canonical` succeeds here only because the write created the target.
    EXPECT_EQ(resolve_links(hosts), std::filesystem::canonical(real));
}

// The replaced file is the same file to everyone who knew the old one: its mode, its owner (the
// owner only when run as root, which may give a file away) and every name it has.
TEST_F(HostsFile, ReplacedFileKeepsModeOwnerAndHardLinks) {
    write_file(hosts, "old\r\n");
    ASSERT_EQ(chmod(hosts.c_str(), 0600), 0);
    const bool as_root = geteuid() == 0;
    const uid_t nobody = 65534;
    if (as_root) {
        // Only root may give a file to another user.
        ASSERT_EQ(chown(hosts.c_str(), nobody, nobody), 0);
    }
    WriteOutcome outcome = write_hosts_file(hosts, "new\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_EQ(outcome.method, WriteOutcome::Method::AtomicReplace);
    struct stat after {};
    ASSERT_EQ(stat(hosts.c_str(), &after), 0);
    // Masking with 07777 also compares the setuid, setgid and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    if (as_root) {
        EXPECT_EQ(after.st_uid, nobody);
        EXPECT_EQ(after.st_gid, nobody);
    }

    std::filesystem::path other_name = dir.path() / "hosts.other-name";
    // A second name brings the link count to 2. An atomic replace would cut that name off from the
    // new content, so the write is expected to go in place.
    std::filesystem::create_hard_link(hosts, other_name);
    outcome = write_hosts_file(hosts, "newer\r\n", backups);
    EXPECT_EQ(outcome.status, WriteOutcome::Status::Written);
    EXPECT_EQ(outcome.method, WriteOutcome::Method::InPlace);
    EXPECT_EQ(content_of(other_name), "newer\r\n");
    EXPECT_EQ(std::filesystem::hard_link_count(hosts), 2u);
}
#endif

}  // namespace
}  // namespace quorvi
