#pragma once
// Accessible names for controls whose caption is no name (pictures, lists): screen readers ask a
// window for its accessible object (WM_GETOBJECT) and read the name from it. The control keeps
// the system's own accessible object for everything else.
#include <windows.h>

#include <string_view>

namespace quorvi::win {

// Gives `control` the accessible name `name` (UTF-8); a second call replaces it. The control is
// subclassed until it is destroyed.
void set_accessible_name(HWND control, std::string_view name);

}  // namespace quorvi::win
