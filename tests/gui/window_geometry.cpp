#include "tests/gui/window_geometry.h"

#include <commctrl.h>

namespace quorvi::gui_test {

std::optional<RECT> control_place(HWND control) {
    RECT bounds{};
    if (!GetWindowRect(control, &bounds)) {
        return std::nullopt;
    }
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

std::vector<int> column_widths(HWND list) {
    std::vector<int> widths;
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int column = 0; column < count; ++column) {
        widths.push_back(static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)));
    }
    return widths;
}

bool resize_window(HWND window, int width, int height) {
    return SetWindowPos(window, nullptr, 0, 0, width, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

std::optional<ScrolledLines> scroll_through_lines(HWND edit) {
    wchar_t class_name[16] = {};
    GetClassNameW(edit, class_name, static_cast<int>(std::size(class_name)));
    if (lstrcmpiW(class_name, WC_EDITW) != 0 || !(GetWindowLongW(edit, GWL_STYLE) & ES_MULTILINE)) {
        return std::nullopt;
    }
    ScrolledLines lines{};
    lines.count = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    for (int step = 0; step < lines.count; ++step) {
        SendMessageW(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    }
    // The last line's top lies in the box, and a line's height below it too: it shows whole.
    auto line_top = [edit](int line) {
        LRESULT start = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        LRESULT place = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
        return static_cast<int>(static_cast<short>(HIWORD(place)));
    };
    int last = lines.count - 1;
    int height = last > 0 ? line_top(last) - line_top(last - 1) : 0;
    RECT client{};
    GetClientRect(edit, &client);
    int top = line_top(last);
    lines.last_line_shown = top >= 0 && top + height <= client.bottom;
    SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
    return lines;
}

}  // namespace quorvi::gui_test
