/*
 * Tests the hosts-file write lock only through WriteLock::acquire and the status it reports.
 * Before each test the fixture writes a one-line hosts file into a fresh temporary folder. A
 * holder lets go when its WriteLock is destroyed, so the order of scopes and resets decides when a
 * waiter gets in.
 */
#include "hosts/write_lock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

#include "temp_dir.h"

namespace quorvi {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct WriteLockFixture : ::testing::Test {
    TempDir dir;
    // Declared after dir so that it is made from the folder already created, since members
    // initialise in declaration order.
    std::filesystem::path hosts = dir.path() / "hosts";

    void SetUp() override { std::ofstream(hosts) << "127.0.0.1 localhost\n"; }
};

using WriteLockTest = WriteLockFixture;

TEST_F(WriteLockTest, OneHolderAtATimeAndABoundedWait) {
    // Kept in an optional so the other thread can let go in mid-test through reset(). A zero wait
    // asks for the lock without waiting.
    std::optional<WriteLock> first = WriteLock::acquire(hosts, milliseconds(0));
    ASSERT_EQ(first->status(), WriteLock::Status::Held);
    EXPECT_EQ(first->place(), WriteLock::Place::LockFile);

    auto started = steady_clock::now();
    WriteLock refused = WriteLock::acquire(hosts, milliseconds(150));
    EXPECT_EQ(refused.status(), WriteLock::Status::TimedOut);
    EXPECT_GE(steady_clock::now() - started, milliseconds(150));

    // A waiter gets the lock as soon as the holder lets go, well within its wait.
    std::thread holder([&] {
        // The 100 ms head start means the main thread is already waiting inside acquire when the
        // lock is let go.
        std::this_thread::sleep_for(milliseconds(100));
        first.reset();
    });
    started = steady_clock::now();
    WriteLock waited = WriteLock::acquire(hosts, std::chrono::seconds(20));
    holder.join();
    EXPECT_EQ(waited.status(), WriteLock::Status::Held);
    // Ten seconds is half the 20-second limit, so a waiter that only woke at its deadline fails
    // here.
    EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(10));

    EXPECT_EQ(WriteLock::acquire(dir.path() / "missing" / "hosts", milliseconds(0)).status(),
              WriteLock::Status::Failed);
}

// The lock belongs to the file, not to the path a run was given nor to its backup folder.
TEST_F(WriteLockTest, EveryPathToOneFileMeetsOneLock) {
    std::filesystem::create_directory(dir.path() / "sub");
    std::vector<std::filesystem::path> same_file = {
        dir.path() / "sub" / ".." / "hosts",
#ifndef _WIN32
        dir.path() / "link-to-hosts",
        dir.path() / "link-to-link",
#endif
    };
#ifndef _WIN32
    // The second link is relative and points at the first, so the lock has to follow a chain of
    // links to reach the same file.
    std::filesystem::create_symlink(hosts, dir.path() / "link-to-hosts");
    std::filesystem::create_symlink("link-to-hosts", dir.path() / "link-to-link");
#endif
    WriteLock held = WriteLock::acquire(hosts, milliseconds(0));
    ASSERT_EQ(held.status(), WriteLock::Status::Held);
    for (const std::filesystem::path& path : same_file) {
        EXPECT_EQ(WriteLock::acquire(path, milliseconds(0)).status(), WriteLock::Status::TimedOut)
            << path;
    }
    std::ofstream(dir.path() / "other-hosts") << "\n";
    EXPECT_EQ(WriteLock::acquire(dir.path() / "other-hosts", milliseconds(0)).status(),
              WriteLock::Status::Held)
        << "another hosts file in the same folder has its own lock";
}

}  // namespace
}  // namespace quorvi
