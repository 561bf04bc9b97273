#pragma once
// What the driver reads of the program's keyboard focus, its message box's place among the
// windows, and its tooltips.
#include <windows.h>

#include <string>

namespace quorvi::gui_test {

// Where the program's keyboard focus is: the id of a main window's control, "window" for the
// main window itself, "box" inside its message box, or "none".
std::string focus_place();

// "owner main" or "owner none", "active box" (or main, other) and "above main" or "below main"
// in the z-order, one a line.
std::string box_state(HWND box, HWND program);

// A visible tooltip window of the program's process, or null.
HWND program_tooltip();

}  // namespace quorvi::gui_test
