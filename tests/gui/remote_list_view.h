#pragma once
// Reads and selects in a list view of another process: its column titles, cell texts and
// selection travel through a buffer allocated in that process.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvi::gui_test {

// Column titles of the list view `list`; nothing when the other process cannot be reached.
std::optional<std::vector<std::string>> column_titles(HWND list);

// Every row's cells, column by column; nothing when the other process cannot be reached.
std::optional<std::vector<std::vector<std::string>>> rows(HWND list);

// Selects row `row` (and gives it the focus) as a click would; false when the other process
// cannot be reached or the list refused.
bool select_row(HWND list, int row);

}  // namespace quorvi::gui_test
