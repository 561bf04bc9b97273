#pragma once
// Reads a window's accessible name as a screen reader does: through MSAA, across processes.
#include <windows.h>

#include <optional>
#include <string>

namespace quorvi::gui_test {

// The name of the client object of `window` (AccessibleObjectFromWindow, OBJID_CLIENT), UTF-8;
// nothing when the object or its name could not be had.
std::optional<std::string> accessible_name(HWND window);

}  // namespace quorvi::gui_test
