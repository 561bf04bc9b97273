#pragma once
// The window's layout is given in pixels at 96 DPI; every position, size, column width and font
// height is scaled to the DPI of the monitor the window is on.
#include <windows.h>

namespace quorvi::win {

class DpiScale {
  public:
    explicit DpiScale(UINT dpi) : dpi_(dpi) {}

    UINT dpi() const { return dpi_; }
    int operator()(int pixels_at_96) const {
        return MulDiv(pixels_at_96, static_cast<int>(dpi_), 96);
    }

  private:
    UINT dpi_;
};

// The DPI of the monitor that holds `window`, or of the system when the window is not yet placed.
UINT window_dpi(HWND window);

}  // namespace quorvi::win
