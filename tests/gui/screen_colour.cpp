#include "tests/gui/screen_colour.h"

#include "win/gdi_objects.h"

namespace quorvi::gui_test {

std::optional<COLORREF> screen_colour(HWND control, POINT point) {
    HWND top = GetAncestor(control, GA_ROOT);
    SetForegroundWindow(top);
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The repaint runs in the program's thread; the reply to WM_NULL comes after it.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    if (!ClientToScreen(control, &point)) {
        return std::nullopt;
    }
    win::WindowDeviceContext screen(nullptr);
    COLORREF colour = GetPixel(screen.get(), point.x, point.y);
    if (colour == CLR_INVALID) {
        return std::nullopt;
    }
    return colour;
}

}  // namespace quorvi::gui_test
