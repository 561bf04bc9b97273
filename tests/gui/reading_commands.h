#pragma once
// The driver's commands for the keyboard and for what the program says of itself: keys, focus,
// accessible names, the message box's owner, the menu's place, tooltips, the screen's DPI
// (tests/gui/gui_driver.cpp lists them).
#include <string>
#include <vector>

namespace quorvi::gui_test {

// Runs "key", "focus" or "wait-focus", its arguments already counted.
int run_keyboard_command(const std::vector<std::string>& arguments);

// Runs "name", "box-state", "menu-place", "hover", "wait-tooltip", "wait-no-tooltip" or "dpi",
// its arguments already counted.
int run_window_reading(const std::vector<std::string>& arguments);

}  // namespace quorvi::gui_test
