/*
 * Acts on the desktop for the driver: it reads and writes clipboard text, turns control ids or the
 * main window's surface into screen points, presses and moves the mouse through SendInput, and
 * finds the visible popup menu. Each clipboard function opens the clipboard and closes it again
 * before returning, so no call leaves it held.
 */
#include "tests/gui/desktop_actions.h"

#include <cstring>
#include <string>

#include "support/wide_text.h"

namespace quorvi::gui_test {

namespace {

// The window's own surface shows in the gap between the address list and the notice list.
constexpr POINT kWindowSurface{363, 150};

}  // namespace

std::optional<std::string> clipboard_text(UINT format) {
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(format)) {
        if (const void* locked = GlobalLock(data)) {
            // ANSI text is copied up to its terminating null, without conversion.
            text = format == CF_UNICODETEXT ? utf8_from_wide(static_cast<const wchar_t*>(locked))
                                            : std::string(static_cast<const char*>(locked));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool set_clipboard_text(const std::string& text) {
    std::wstring wide = wide_from_utf8(text);
    if (!OpenClipboard(nullptr)) {
        return false;
    }
    EmptyClipboard();
    // Counts the terminating null too: three characters take (3 + 1) * 2 = 8 bytes.
    std::size_t size = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    void* locked = memory ? GlobalLock(memory) : nullptr;
    bool set = false;
    if (locked) {
        std::memcpy(locked, wide.c_str(), size);
        GlobalUnlock(memory);
        set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    // Once SetClipboardData succeeds the clipboard owns the memory, so it is freed here only when
    // that call failed.
    if (memory && !set) {
        GlobalFree(memory);
    }
    CloseClipboard();
    return set;
}

bool press_at(POINT point, bool right) {
    if (!SetCursorPos(point.x, point.y)) {
        return false;
    }
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

bool move_mouse_to(POINT point) {
    // Absolute input counts in 65536ths of the primary screen.
    INPUT input{};
    input.type = INPUT_MOUSE;
    // For example, x 960 on a 1920-pixel-wide screen gives 32768, the middle.
    input.mi.dx = MulDiv(point.x, 65536, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = MulDiv(point.y, 65536, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

std::optional<POINT> press_point(HWND program, int id) {
    if (id == 0) {
        POINT point = kWindowSurface;
        HDC screen = GetDC(nullptr);
        int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        // At 192 DPI the surface point becomes (726, 300).
        point.x = MulDiv(point.x, dpi, 96);
        point.y = MulDiv(point.y, dpi, 96);
        return ClientToScreen(program, &point) ? std::optional(point) : std::nullopt;
    }
    RECT bounds{};
    HWND control = GetDlgItem(program, id);
    if (!control || !GetWindowRect(control, &bounds)) {
        return std::nullopt;
    }
    // Window rectangles are already in screen coordinates, so the middle needs no conversion.
    return POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
}

HWND open_menu() {
    // Wine may keep a closed menu's hidden window ahead of the open one's in the z-order, so
    // every menu window is looked at, not only the first found.
    HWND menu = nullptr;
    // #32768 is the system class of popup menus; passing the last found window continues the
    // search after it.
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
        if (IsWindowVisible(menu)) {
            return menu;
        }
    }
    return nullptr;
}

}  // namespace quorvi::gui_test
