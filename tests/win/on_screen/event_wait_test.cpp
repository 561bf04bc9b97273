// Waits that handle window messages meet the program's close (WM_QUIT) as the message loop
// would, but leave ending the program to it: the caller unwinds first.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "win/background_work.h"
#include "win/event_wait.h"

namespace quorvi::win {
namespace {

// The quit the wait met, taken off the queue again; -1 when none is there.
int pending_quit_code() {
    MSG message{};
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        return static_cast<int>(message.wParam);
    }
    return -1;
}

TEST(EventWait, AQuitEndsTheWaitAndStaysForTheMessageLoop) {
    PostQuitMessage(7);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait_processing_events(std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(pending_quit_code(), 7);

    EXPECT_TRUE(wait_processing_events(std::chrono::milliseconds(10))) << "no quit left";
}

TEST(BackgroundWork, AQuitMeanwhileIsReportedOnceTheWorkHasEnded) {
    DWORD window_thread = GetCurrentThreadId();
    std::atomic<bool> work_ended{false};
    bool going_on = run_in_background([&] {
        PostThreadMessageW(window_thread, WM_QUIT, 3, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        work_ended = true;
    });
    EXPECT_FALSE(going_on);
    EXPECT_TRUE(work_ended) << "the work still held this frame's state";
    EXPECT_EQ(pending_quit_code(), 3);

    EXPECT_TRUE(run_in_background([] {}));
}

}  // namespace
}  // namespace quorvi::win
