#pragma once
// A message box is as tall and as wide as its text needs, screen or not: a text too long leaves
// the box's title and buttons off the screen while the box holds the window disabled. Its text
// is cut to what the work area of the monitor the box appears on holds, with an ellipsis.
#include <windows.h>

#include <string>
#include <string_view>

namespace quorvi::win {

// `text` (CR LF line ends) as a box owned by `owner` (null: on the primary monitor) can show it
// whole; unchanged when it fits.
std::wstring fitted_box_text(std::wstring_view text, HWND owner);

}  // namespace quorvi::win
