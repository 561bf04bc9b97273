#pragma once
// Real key presses for the window program (SendInput, to the window in front), and where its
// keyboard focus is, read from outside.
#include <windows.h>

#include <optional>
#include <string>

namespace quorvi::gui_test {

// Presses and releases one key, with modifiers held around it: "tab", "shift+tab", "space",
// "return", "escape", "shift+f10", "apps", "down", "up", "left", "right". False for a name
// it does not know or a press Windows refused.
bool press_key(const std::string& name);

// The window that has the keyboard focus in the thread of `window`, or null.
HWND focus_in_thread_of(HWND window);

// The active window in the thread of `window`, or null.
HWND active_in_thread_of(HWND window);

}  // namespace quorvi::gui_test
