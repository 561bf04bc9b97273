/*
 * Subclasses the tips box so its right press reaches the main window, and narrows a slot to whole
 * lines of the box's font.
 */
#include "win/tips_line.h"

#include <commctrl.h>

#include <algorithm>

#include "win/gdi_objects.h"

namespace quorvi::win {

namespace {

constexpr UINT_PTR kTipsSubclassId = 1;

LRESULT CALLBACK tips_procedure(HWND tips, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR) {
    if (message == WM_CONTEXTMENU) {
        // Going past DefSubclassProc skips the edit box's own Copy menu; the default hands the
        // message on to the parent.
        return DefWindowProcW(tips, message, wparam, lparam);  // hands it to the main window
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(tips, &tips_procedure, kTipsSubclassId);
    }
    return DefSubclassProc(tips, message, wparam, lparam);
}

// The height of one line of the box's text, as the box itself spaces its lines.
int line_height(HWND tips) {
    WindowDeviceContext dc(tips);
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(tips, WM_GETFONT, 0, 0));
    // A box with no font set answers null, so the system font is measured instead.
    SelectedObject selected(dc.get(), font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return static_cast<int>(metrics.tmHeight);
}

}  // namespace

void attach_tips_line(HWND tips) {
    SetWindowSubclass(tips, &tips_procedure, kTipsSubclassId, 0);
}

RECT whole_lines_in(HWND tips, RECT slot) {
    int line = line_height(tips);
    int height = slot.bottom - slot.top;
    if (line <= 0 || height <= line) {
        return slot;
    }
    // Example: a slot 50 high with lines of 16 keeps 48, moving top down by 1 and leaving 1 spare
    // pixel below.
    int whole = height / line * line;
    slot.top += (height - whole) / 2;
    slot.bottom = slot.top + whole;
    return slot;
}

}  // namespace quorvi::win
