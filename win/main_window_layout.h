#pragma once
// The main window's controls as the layout gives them at 96 DPI: kind, place, size and initial
// captions. The window code creates them from this table and scales each value.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <array>
#include <span>
#include <string_view>

#include "win/version.h"

namespace quorvi::win {

// Outer size and position of the main window at 96 DPI; the size is also the smallest the user
// can make it.
inline constexpr POINT kMainWindowPosition{50, 50};
inline constexpr SIZE kMainWindowSize{725, 419};

// Command and control ids, one per control.
enum ControlId : int {
    kAddressList = 1001,
    kNoticeList,
    kAdvertPicture,
    kTipsBox,
    kStatusLabel,
    kStartIcon,
    kCheckButton,
    kApplyButton,
    kCleanButton,
    kHostsNotepadButton,
    kBlogButton,
    kHostsList,
    kCountryList,
};

struct ColumnLayout {
    std::string_view title;  // UTF-8
    int width;
};

// How a control follows a window larger than its smallest size: the percentage of the extra
// width that each of its left and right edges moves by, and of the extra height for its top and
// bottom edges.
struct Stretch {
    int left, top, right, bottom;
};
inline constexpr Stretch kStaysPut{0, 0, 0, 0};
inline constexpr Stretch kFollowsBottomLeft{0, 100, 0, 100};

// `bounds` placed in a client area `extra` larger than the smallest.
inline constexpr RECT stretched(const RECT& bounds, const Stretch& stretch, SIZE extra) {
    return RECT{bounds.left + extra.cx * stretch.left / 100,
                bounds.top + extra.cy * stretch.top / 100,
                bounds.right + extra.cx * stretch.right / 100,
                bounds.bottom + extra.cy * stretch.bottom / 100};
}

struct ControlLayout {
    ControlId id;
    const wchar_t* window_class;
    DWORD style;
    RECT bounds;               // left, top, right, bottom in client coordinates at 96 DPI
    std::string_view caption;  // UTF-8
    std::span<const ColumnLayout> columns;
    Stretch stretch = kStaysPut;
};

// Wide enough for a dotted quad, the median, loss, jitter and whether the address serves the
// entry ("wrong name" the widest) without scrolling sideways, with room left for the vertical
// scroll bar at 96 and 144 DPI.
inline constexpr std::array<ColumnLayout, 6> kAddressColumns{{{"IP地址", 100},
                                                              {"地理位置", 86},
                                                              {"延迟(ms)", 58},
                                                              {"丢包", 44},
                                                              {"抖动", 46},
                                                              {"可用", 76}}};
inline constexpr std::array<ColumnLayout, 1> kNoticeColumns{{{"当前Hosts规则涉及域名", 250}}};
inline constexpr std::array<ColumnLayout, 1> kHostsColumns{{{"hosts", 620}}};
inline constexpr std::array<ColumnLayout, 2> kCountryColumns{{{"EN", 100}, {"CN", 100}}};

inline constexpr RECT layout_bounds(int x, int y, int width, int height) {
    return RECT{x, y, x + width, y + height};
}

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kHiddenReportList = WS_CHILD | WS_BORDER | LVS_REPORT;
// Both visible lists are tab stops, in reading order with the buttons.
inline constexpr DWORD kReportList =
    kHiddenReportList | WS_VISIBLE | WS_TABSTOP | LVS_SHOWSELALWAYS;
inline constexpr DWORD kIconButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// An entry's tips may run to many lines: the tips line scrolls through them.
inline constexpr DWORD kTipsText =
    kChild | ES_LEFT | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;

// A larger window goes to the two lists, half its width to each, and most of its height; the
// rest of the height lets the tips show more of their lines. The picture and the buttons keep
// their size, the picture below the notice list at the right, the buttons at the bottom.
inline constexpr int kListsShareOfHeight = 80;
inline constexpr Stretch kAddressListStretch{0, 0, 50, kListsShareOfHeight};
inline constexpr Stretch kNoticeListStretch{50, 0, 100, kListsShareOfHeight};
inline constexpr Stretch kFollowsNoticeList{100, kListsShareOfHeight, 100, kListsShareOfHeight};
inline constexpr Stretch kTipsStretch{0, kListsShareOfHeight, 100, 100};

// The status label, the tips line, is placed relative to the tips box (9, 12 inside a box at 6,
// 308); it is a child of the main window so that its colours and presses reach the window
// directly.
inline constexpr std::array<ControlLayout, 13> kMainWindowControls{{
    {kAddressList, WC_LISTVIEWW, kReportList | WS_TABSTOP | LVS_SINGLESEL,
     layout_bounds(5, 6, 431, 298), "", kAddressColumns, kAddressListStretch},
    // An entry may have thousands of domain names: the notice list's rows live in the program.
    {kNoticeList, WC_LISTVIEWW, kReportList | LVS_NOSORTHEADER | LVS_OWNERDATA,
     layout_bounds(442, 6, 272, 202), "", kNoticeColumns, kNoticeListStretch},
    {kAdvertPicture,
     WC_STATICW,
     kChild | SS_BITMAP | SS_NOTIFY,
     layout_bounds(442, 213, 272, 92),
     "",
     {},
     kFollowsNoticeList},
    {kTipsBox,
     WC_BUTTONW,
     kChild | BS_GROUPBOX,
     layout_bounds(6, 308, 710, 36),
     "Tips",
     {},
     kTipsStretch},
    {kStatusLabel,
     WC_EDITW,
     kTipsText,
     layout_bounds(6 + 9, 308 + 12, 693, 22),
     "Quorvi Hosts Editor | Ver: " QUORVI_VERSION_TEXT " | By.Morlintax",
     {},
     kTipsStretch},
    {kStartIcon,
     WC_STATICW,
     kChild | SS_NOTIFY,
     layout_bounds(8, 346, 38, 40),
     "",
     {},
     kFollowsBottomLeft},
    {kCheckButton,
     WC_BUTTONW,
     kIconButton,
     layout_bounds(56, 350, 104, 32),
     "检测延迟",
     {},
     kFollowsBottomLeft},
    {kApplyButton,
     WC_BUTTONW,
     kIconButton,
     layout_bounds(192, 350, 104, 32),
     "应用选中IP",
     {},
     kFollowsBottomLeft},
    {kCleanButton,
     WC_BUTTONW,
     kIconButton,
     layout_bounds(328, 350, 104, 32),
     "清除hosts",
     {},
     kFollowsBottomLeft},
    {kHostsNotepadButton,
     WC_BUTTONW,
     kIconButton,
     layout_bounds(464, 350, 104, 32),
     "编辑hosts",
     {},
     kFollowsBottomLeft},
    {kBlogButton,
     WC_BUTTONW,
     kIconButton,
     layout_bounds(600, 350, 104, 32),
     "关于/更新",
     {},
     kFollowsBottomLeft},
    // Working stores the user never sees: never shown, and placed below and right of the
    // visible area. The hosts list holds a whole hosts file, so its rows live in the program and
    // the list asks for them.
    {kHostsList, WC_LISTVIEWW, kHiddenReportList | LVS_OWNERDATA, layout_bounds(16, 392, 20, 20),
     "", kHostsColumns},
    {kCountryList, WC_LISTVIEWW, kHiddenReportList, layout_bounds(785, 7, 232, 328), "",
     kCountryColumns},
}};

}  // namespace quorvi::win
