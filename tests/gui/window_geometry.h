#pragma once
// Reads and changes the main window's geometry from another process: where its controls lie,
// how wide a list's columns are, how many lines a multi-line box holds and whether its last one
// can be scrolled into view.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvi::gui_test {

// The control's rectangle in its parent's client coordinates: left, top, right, bottom.
std::optional<RECT> control_place(HWND control);

// The widths of a report list's columns, left to right.
std::vector<int> column_widths(HWND list);

// Sets the window's outer size, its top left corner staying.
bool resize_window(HWND window, int width, int height);

// A multi-line edit box's line count and whether its last line comes into view, whole, when
// the box is scrolled down a line at a time as the scroll bar's arrow does; nothing for any
// other kind of control. The box is scrolled back to its top afterwards.
struct ScrolledLines {
    int count;
    bool last_line_shown;
};
std::optional<ScrolledLines> scroll_through_lines(HWND edit);

}  // namespace quorvi::gui_test
