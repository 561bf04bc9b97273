#pragma once
// The tips line: a read-only edit box in the tips box rather than a label, so that an entry's
// tips of many lines can be scrolled through, one whole line after another.
#include <windows.h>

namespace quorvi::win {

// Makes a right press on the box do what it does on the rest of the window, rather than open
// the box's own Copy and Paste menu.
void attach_tips_line(HWND tips);

// `slot` narrowed around its middle to whole lines of the box's font: the box would show a
// line below its last whole one cut in half.
RECT whole_lines_in(HWND tips, RECT slot);

}  // namespace quorvi::win
