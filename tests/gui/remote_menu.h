#pragma once
// Lists the window program's system menu from the driver (format in menu_listing.h).
#include <windows.h>

#include <optional>
#include <string>

namespace quorvi::gui_test {

// Nothing when the program could not be made to list it.
std::optional<std::string> system_menu_listing(HWND program_window);

}  // namespace quorvi::gui_test
