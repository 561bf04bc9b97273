#pragma once
// The driver's commands about the window's layout: sizes, places of controls, column widths,
// lines of a scrolled box, the colour of a pixel (tests/gui/gui_driver.cpp lists them).
#include <string>
#include <vector>

namespace quorvi::gui_test {

// Runs "size", "pixel", "box-place", "resize", "place", "column-widths" or "scroll-lines", its
// arguments already counted.
int run_layout_command(const std::vector<std::string>& arguments);

}  // namespace quorvi::gui_test
