// Which backup folders count as private: the folder itself, and on POSIX every folder above it.
#include <gtest/gtest.h>

#include "hosts/file_store.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

namespace quorvi {
namespace {

// Someone who may rename or remove an entry of a folder above the backup folder may put their
// own folder, with their own "backups", in its place after the check.
TEST(PrivateDirectory, FoldersAboveMustNotLetOthersSwapIt) {
    struct Case {
        const char* name;
        mode_t parent_mode;
        mode_t grandparent_mode;
        bool parent_of_other_user;
        PrivateDirectory status;
    };
    const Case cases[] = {
        {"private parents", 0755, 0700, false, PrivateDirectory::Ready},
        {"parent writable by all", 0777, 0755, false, PrivateDirectory::OthersCanWrite},
        {"parent writable by its group", 0775, 0755, false, PrivateDirectory::OthersCanWrite},
        {"sticky parent keeps our entry", 01777, 0755, false, PrivateDirectory::Ready},
        {"grandparent writable by all", 0755, 0777, false, PrivateDirectory::OthersCanWrite},
        {"parent of another user", 0755, 0755, true, PrivateDirectory::OthersCanWrite},
    };
    for (const Case& c : cases) {
        if (c.parent_of_other_user && geteuid() != 0) {
            continue;  // only root can hand a folder to another user
        }
        TempDir dir;
        std::filesystem::path grandparent = dir.path() / "grandparent";
        std::filesystem::path parent = grandparent / "parent";
        std::filesystem::path backups = parent / "backups";
        std::filesystem::create_directories(backups);
        ASSERT_EQ(chmod(backups.c_str(), 0700), 0);
        ASSERT_EQ(chmod(parent.c_str(), c.parent_mode), 0);
        ASSERT_EQ(chmod(grandparent.c_str(), c.grandparent_mode), 0);
        if (c.parent_of_other_user) {
            ASSERT_EQ(chown(parent.c_str(), 65534, 65534), 0);
        }
        EXPECT_EQ(prepare_private_directory(backups), c.status) << c.name;
        EXPECT_EQ(prepare_private_directory(parent / "new-backups"), c.status)
            << c.name << ": a folder made there is no safer";
    }
}

}  // namespace
}  // namespace quorvi
#endif
