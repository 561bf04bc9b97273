#pragma once
// Reads what the screen shows at a point of another process's control.
#include <windows.h>

#include <optional>

namespace quorvi::gui_test {

// Brings the control's top-level window to the front and repainted, then reads the screen's
// colour at `point` (the control's client coordinates); nothing when the point is off screen.
std::optional<COLORREF> screen_colour(HWND control, POINT point);

}  // namespace quorvi::gui_test
