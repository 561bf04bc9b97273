#pragma once
// A stretch of time in which the main window and its controls take no input, though they keep
// repainting: nothing the user does can start a second command meanwhile.
#include <windows.h>

namespace quorvi::win {

// Disables the window while it lives.
class WindowInputPause {
  public:
    explicit WindowInputPause(HWND window) : window_(window) { EnableWindow(window_, FALSE); }
    ~WindowInputPause() { EnableWindow(window_, TRUE); }
    WindowInputPause(const WindowInputPause&) = delete;
    WindowInputPause& operator=(const WindowInputPause&) = delete;

  private:
    HWND window_;
};

}  // namespace quorvi::win
