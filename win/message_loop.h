#pragma once
// The user-interface thread's message loop, and the one way every loop of that thread hands on a
// message it took.
#include <windows.h>

namespace quorvi::win {

// Runs until WM_QUIT; its exit code.
int run_message_loop();

// Hands `message` on: to the keyboard navigation of its top-level window when that window is a
// control parent (Tab, Shift+Tab, arrows, Enter on a button), else translated and dispatched.
void dispatch_message(MSG& message);

}  // namespace quorvi::win
