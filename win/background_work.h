#pragma once
// Long work (downloads) off the user-interface thread, so that the window keeps repainting,
// and the way back for the work to ask that thread for something (a message box).
#include <windows.h>

#include <functional>

namespace quorvi::win {

// The message a window receives to run a caller's function on its own thread: lParam points to
// a std::function<void()>. WindowBase handles it for every window.
inline constexpr UINT kCallOnWindowThread = WM_APP + 1;

// Runs `work` on a worker thread while the calling (user-interface) thread goes on processing
// its messages; returns when the work has ended, rethrowing what it threw. The process ends at
// once, with exit code 0, when the program is closed meanwhile.
void run_in_background(const std::function<void()>& work);

// From a worker thread: runs `call` on `window`'s thread and returns when it has ended.
void call_on_window_thread(HWND window, const std::function<void()>& call);

}  // namespace quorvi::win
