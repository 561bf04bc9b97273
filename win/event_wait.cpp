/*
 * Handles queued messages during a caller's long operation. process_pending_events drains and
 * dispatches the queue, and wait_processing_events repeats that drain until a deadline, sleeping
 * between drains.
 */
#include "win/event_wait.h"

#include <windows.h>

#include "win/message_loop.h"

namespace quorvi::win {

bool process_pending_events() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessageW has already removed the quit from the queue; without posting it again
            // the outer loop would never end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        dispatch_message(message);
    }
    return true;
}

bool wait_processing_events(std::chrono::milliseconds duration) {
    auto deadline = std::chrono::steady_clock::now() + duration;
    for (;;) {
        if (!process_pending_events()) {
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return true;
        }
        // Sleeps for at most the time left and wakes early when a message arrives, then loops to
        // drain it.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

}  // namespace quorvi::win
