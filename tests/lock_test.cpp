#include "support/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quorvi {
namespace {

TEST(Lock, IsReentrantAndFreeAfterEqualLeaves) {
    Lock lock;
    lock.enter();
    lock.enter();
    lock.leave();
    std::atomic<bool> other_entered{false};
    std::thread other([&] {
        LockGuard guard(lock);
        other_entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(other_entered) << "still held once, the other thread must wait";
    lock.leave();
    other.join();
    EXPECT_TRUE(other_entered);
}

TEST(Lock, ExcludesOtherThreads) {
    Lock lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                LockGuard guard(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 80000);
}

}  // namespace
}  // namespace quorvi
