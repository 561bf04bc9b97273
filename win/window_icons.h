#pragma once
// The main window's title-bar and taskbar icons, made from the program icon's large PNG image at
// the window's DPI: a smoothly scaled large image looks better than the system's stretch of a
// small one.
#include <windows.h>

#include "win/gdi_objects.h"

namespace quorvi::win {

class WindowIcons {
  public:
    // Sets both icons of `window` for `dpi`; the icons set before are deleted afterwards. A
    // program without a decodable icon keeps the window's default icons.
    void apply(HWND window, HINSTANCE instance, UINT dpi);

  private:
    UniqueIcon small_;
    UniqueIcon big_;
};

}  // namespace quorvi::win
