#pragma once
// Long work (downloads) off the user-interface thread, so that the window keeps repainting,
// and the way back for the work to ask that thread for something (a message box).
#include <windows.h>

#include <functional>

namespace quorvi::win {

// The messages a window receives to run a caller's function on its own thread; WindowBase
// handles them for every window. kCallOnWindowThread: lParam points to the caller's
// std::function<void()>. kPostedCall: lParam is a std::function<void()> the message owns.
inline constexpr UINT kCallOnWindowThread = WM_APP + 1;
inline constexpr UINT kPostedCall = WM_APP + 2;

// Runs `work` on a worker thread while the calling (user-interface) thread goes on processing
// its messages; returns when the work has ended, rethrowing what it threw. False when the
// program was closed meanwhile: the caller unwinds without showing anything more, and the
// message loop ends the program.
[[nodiscard]] bool run_in_background(const std::function<void()>& work);

// From a worker thread: runs `call` on `window`'s thread and returns when it has ended.
// post_to_window_thread returns at once; a call the window never gets to is dropped.
void call_on_window_thread(HWND window, const std::function<void()>& call);
void post_to_window_thread(HWND window, std::function<void()> call);

}  // namespace quorvi::win
