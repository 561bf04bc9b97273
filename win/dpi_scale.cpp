#include "win/dpi_scale.h"

#include "win/gdi_objects.h"

namespace quorvi::win {

UINT window_dpi(HWND window) {
    // GetDpiForWindow exists from Windows 10 1607 on; older systems have one DPI for all monitors.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto get_dpi_for_window =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get_dpi_for_window && window) {
        if (UINT dpi = get_dpi_for_window(window)) {
            return dpi;
        }
    }
    WindowDeviceContext screen(nullptr);
    int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace quorvi::win
