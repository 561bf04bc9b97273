#include "win/background_work.h"

#include <exception>
#include <memory>
#include <thread>

#include "support/unique_handle_win32.h"
#include "win/event_wait.h"

namespace quorvi::win {

bool run_in_background(const std::function<void()>& work) {
    UniqueHandle finished(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!finished) {
        work();  // no event to wait for: do the work here, as a window without workers would
        return true;
    }
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        SetEvent(finished.get());
    });
    HANDLE waited = finished.get();
    bool going_on = true;
    // After a quit no message is handled any more: the worker still holds what this frame owns,
    // so the wait goes on for it alone, and the caller unwinds to the message loop.
    while (going_on && MsgWaitForMultipleObjectsEx(1, &waited, INFINITE, QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0) {
        going_on = process_pending_events();
    }
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return going_on;
}

void call_on_window_thread(HWND window, const std::function<void()>& call) {
    SendMessageW(window, kCallOnWindowThread, 0, reinterpret_cast<LPARAM>(&call));
}

void post_to_window_thread(HWND window, std::function<void()> call) {
    auto owned = std::make_unique<std::function<void()>>(std::move(call));
    if (PostMessageW(window, kPostedCall, 0, reinterpret_cast<LPARAM>(owned.get()))) {
        owned.release();  // the message owns it now
    }
}

}  // namespace quorvi::win
