#include "hosts/write_lock.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "temp_dir.h"

namespace quorvi {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(WriteLock, OneHolderAtATimeAndABoundedWait) {
    TempDir dir;
    std::optional<WriteLock> first = WriteLock::acquire(dir.path(), milliseconds(0));
    ASSERT_EQ(first->status(), WriteLock::Status::Held);

    auto started = steady_clock::now();
    WriteLock refused = WriteLock::acquire(dir.path(), milliseconds(150));
    EXPECT_EQ(refused.status(), WriteLock::Status::TimedOut);
    EXPECT_GE(steady_clock::now() - started, milliseconds(150));

    // A waiter gets the lock as soon as the holder lets go, well within its wait.
    std::thread holder([&] {
        std::this_thread::sleep_for(milliseconds(100));
        first.reset();
    });
    started = steady_clock::now();
    WriteLock waited = WriteLock::acquire(dir.path(), std::chrono::seconds(20));
    holder.join();
    EXPECT_EQ(waited.status(), WriteLock::Status::Held);
    EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(10));

    EXPECT_EQ(WriteLock::acquire(dir.path() / "missing", milliseconds(0)).status(),
              WriteLock::Status::Failed);
}

}  // namespace
}  // namespace quorvi
