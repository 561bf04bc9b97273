#pragma once
// Reads a list view of another process: its column titles and cell texts travel through a
// buffer allocated in that process.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvi::gui_test {

// Column titles of the list view `list`; nothing when the other process cannot be reached.
std::optional<std::vector<std::string>> column_titles(HWND list);

// Every row's cells, column by column; nothing when the other process cannot be reached.
std::optional<std::vector<std::vector<std::string>>> rows(HWND list);

}  // namespace quorvi::gui_test
