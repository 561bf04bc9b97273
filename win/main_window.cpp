#include "win/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "support/wide_text.h"
#include "win/accessible_name.h"
#include "win/control_descriptions.h"
#include "win/icon_button.h"
#include "win/message_box.h"
#include "win/program_resources.h"
#include "win/resource_ids.h"
#include "win/tips_line.h"
#include "win/windows_text.h"

namespace quorvi::win {

namespace {

constexpr DWORD kMainWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
// How far inside the focused control the keyboard opens the menu, at 96 DPI.
constexpr int kKeyboardMenuInset = 8;

// The system's message font at `dpi`: the metrics give it at the system DPI.
UniqueFont create_control_font(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    font.lfHeight =
        MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(window_dpi(nullptr)));
    return UniqueFont(CreateFontIndirectW(&font));
}

std::size_t layout_index(ControlId id) {
    return static_cast<std::size_t>(id - kAddressList);
}

struct ButtonIcon {
    ControlId button;
    int icon;
};
constexpr std::array<ButtonIcon, 5> kButtonIcons{{
    {kCheckButton, QUORVI_ICON_CHECK},
    {kApplyButton, QUORVI_ICON_APPLY},
    {kCleanButton, QUORVI_ICON_CLEAN},
    {kHostsNotepadButton, QUORVI_ICON_HOSTS_NOTEPAD},
    {kBlogButton, QUORVI_ICON_BLOG},
}};

}  // namespace

bool MainWindow::create(HINSTANCE instance) {
    WNDCLASSEXW window_class{};
    window_class.hInstance = instance;
    window_class.lpszClassName = kMainWindowClass;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!register_class(window_class)) {
        return false;
    }
    instance_ = instance;
    RECT bounds = layout_bounds(kMainWindowPosition.x, kMainWindowPosition.y, kMainWindowSize.cx,
                                kMainWindowSize.cy);
    // A control parent: Tab and Shift+Tab (IsDialogMessage) move through its controls.
    if (!WindowBase::create(WS_EX_CONTROLPARENT, kMainWindowClass, L"Quorvi Hosts Editor",
                            kMainWindowStyle, bounds, nullptr, instance)) {
        return false;
    }
    // The window now knows its monitor: size it for that monitor's DPI.
    scale_ = DpiScale(window_dpi(handle()));
    SetWindowPos(handle(), nullptr, scale_(kMainWindowPosition.x), scale_(kMainWindowPosition.y),
                 scale_(kMainWindowSize.cx), scale_(kMainWindowSize.cy),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    create_controls(instance);
    for (const ButtonIcon& button : kButtonIcons) {
        make_icon_button(control(button.button));
    }
    attach_tips_line(control(kStatusLabel));
    hosts_rows_.attach(control(kHostsList));
    notice_rows_.attach(control(kNoticeList));
    start_icon_.attach(control(kStartIcon));
    advert_.attach(control(kAdvertPicture));
    advert_bytes_ = resource_bytes(instance, QUORVI_PICTURE_ADVERT_BANNER, RT_RCDATA);
    apply_layout();
    set_message_box_owner(handle());
    return true;
}

void MainWindow::show(int show_command) {
    ShowWindow(handle(), show_command);
    UpdateWindow(handle());
}

void MainWindow::set_caption(std::string_view caption) {
    SetWindowTextW(handle(), wide_from_utf8(caption).c_str());
}

std::string MainWindow::caption() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(handle(), text.data(), static_cast<int>(text.size()))));
    return utf8_from_wide(text);
}

void MainWindow::set_control_text(ControlId id, std::string_view text) {
    SetWindowTextW(control(id), windows_text(text).c_str());
}

HWND MainWindow::control(ControlId id) const {
    return controls_[layout_index(id)];
}

void MainWindow::show_advert_picture(const std::string& bytes) {
    advert_bytes_ = bytes;
    decode_advert_picture();
}

void MainWindow::decode_advert_picture() {
    advert_picture_ = decode_picture(advert_bytes_, advert_.client_size(), PictureFit::Stretch);
    advert_.show(&advert_picture_);
}

void MainWindow::create_controls(HINSTANCE instance) {
    for (const ControlLayout& layout : kMainWindowControls) {
        HWND child = CreateWindowExW(
            0, layout.window_class, windows_text(layout.caption).c_str(), layout.style, 0, 0, 0, 0,
            handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), instance, nullptr);
        controls_[layout_index(layout.id)] = child;
        if (!layout.columns.empty()) {
            // A first-column text cut short by its column (the longest IPv6 addresses) shows in
            // full in a tip when pointed at.
            ListView_SetExtendedListViewStyle(
                child, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
            ListView list(child);
            for (const ColumnLayout& column : layout.columns) {
                list.add_column(column.title, column.width);
            }
        }
    }
}

void MainWindow::apply_layout() {
    // The controls take the new font before the old one is deleted, and before they are
    // placed: the tips line's height follows its lines.
    UniqueFont font = create_control_font(scale_.dpi());
    for (const ControlLayout& layout : kMainWindowControls) {
        SendMessageW(control(layout.id), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    font_ = std::move(font);
    place_controls();
    window_icons_.apply(handle(), instance_, scale_.dpi());
    set_button_icons();
    start_icon_.load(resource_bytes(instance_, QUORVI_PICTURE_START_REST, RT_RCDATA),
                     resource_bytes(instance_, QUORVI_PICTURE_START_HOVER, RT_RCDATA));
    decode_advert_picture();
}

SIZE MainWindow::extra_client_size() const {
    RECT outer{};
    RECT client{};
    GetWindowRect(handle(), &outer);
    GetClientRect(handle(), &client);
    // The frame is as thick at any size, so the smallest client area is the smallest window
    // less the frame.
    int frame_width = (outer.right - outer.left) - client.right;
    int frame_height = (outer.bottom - outer.top) - client.bottom;
    return SIZE{std::max<LONG>(0, client.right + frame_width - scale_(kMainWindowSize.cx)),
                std::max<LONG>(0, client.bottom + frame_height - scale_(kMainWindowSize.cy))};
}

void MainWindow::place_controls() {
    SIZE extra = extra_client_size();
    for (const ControlLayout& layout : kMainWindowControls) {
        HWND child = control(layout.id);
        const RECT& bounds = layout.bounds;
        RECT scaled{scale_(bounds.left), scale_(bounds.top), scale_(bounds.right),
                    scale_(bounds.bottom)};
        RECT placed = stretched(scaled, layout.stretch, extra);
        if (layout.id == kStatusLabel) {
            placed = whole_lines_in(child, placed);
        }
        // Not copied: the controls that grow repaint whole anyway, and a moved picture or
        // button copied by the system has shown stale pieces under Wine.
        SetWindowPos(child, nullptr, placed.left, placed.top, placed.right - placed.left,
                     placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        // The columns share a wider list as they share the narrowest one.
        int width = scaled.right - scaled.left;
        int grown = placed.right - placed.left;
        for (std::size_t column = 0; column < layout.columns.size(); ++column) {
            ListView_SetColumnWidth(child, static_cast<int>(column),
                                    MulDiv(scale_(layout.columns[column].width), grown, width));
        }
    }
}

void MainWindow::set_button_icons() {
    // Each button takes its new icon before the old one is deleted.
    for (std::size_t index = 0; index < kButtonIcons.size(); ++index) {
        UniqueIcon icon = load_scaled_icon(instance_, kButtonIcons[index].icon, scale_);
        SendMessageW(control(kButtonIcons[index].button), BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(icon.get()));
        button_icons_[index] = std::move(icon);
    }
}

void MainWindow::describe_controls(Language language) {
    for (const ControlDescription& tip : kButtonTips) {
        tips_.set(handle(), control(tip.control), tip.text.in(language));
    }
    for (const ControlDescription& name : kAccessibleNames) {
        set_accessible_name(control(name.control), name.text.in(language));
    }
}

void MainWindow::remember_focus() {
    HWND focus = GetFocus();
    if (focus && IsChild(handle(), focus)) {
        focused_control_ = focus;
    }
}

void MainWindow::restore_focus() {
    HWND target = focused_control_;
    if (!target || !IsWindow(target) || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(handle(), nullptr, FALSE);
    }
    if (target) {
        SetFocus(target);
    }
}

POINT MainWindow::keyboard_menu_point() const {
    HWND focus = GetFocus();
    RECT bounds{};
    if (focus && IsChild(handle(), focus)) {
        GetWindowRect(focus, &bounds);
    } else {
        GetClientRect(handle(), &bounds);
        MapWindowPoints(handle(), nullptr, reinterpret_cast<POINT*>(&bounds), 2);
    }
    return POINT{bounds.left + scale_(kKeyboardMenuInset), bounds.top + scale_(kKeyboardMenuInset)};
}

void MainWindow::set_hosts_lines(std::vector<std::string> lines) {
    hosts_rows_.set(std::move(lines));
}

void MainWindow::set_notices(std::vector<std::string> rows) {
    notice_rows_.set(std::move(rows));
}

void MainWindow::set_notice(std::size_t row, std::string text) {
    notice_rows_.set_row(row, std::move(text));
}

LRESULT MainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    HWND window = handle();
    switch (message) {
        case WM_COMMAND:
            // A control's notification carries the control's handle; a menu's command carries
            // none, so a button can never pass for the entry whose id equals the button's.
            if (lparam == 0) {
                if (menu_) {
                    menu_->run_command(wparam);
                }
                return 0;
            }
            if (HIWORD(wparam) == BN_CLICKED && on_click_) {
                auto id = static_cast<ControlId>(LOWORD(wparam));
                // Enter on a list reaches here as IDOK from that list: no click of a control.
                if (id >= kAddressList && id <= kCountryList &&
                    reinterpret_cast<HWND>(lparam) == control(id)) {
                    on_click_(id);
                }
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // The title bar's window menu and buttons, and Alt+F4; what the menu leaves goes on
            // to the default handling (moving, sizing, the keyboard menu).
            if (menu_) {
                menu_->run_system_command(wparam);
                if (!IsWindow(window)) {
                    return 0;
                }
            }
            break;
        case WM_CONTEXTMENU:
            // Only the keyboard's request (Shift+F10, the menu key) comes with no position: the
            // mouse's presses open the menu already, where they are pressed.
            if (menu_ && lparam == static_cast<LPARAM>(-1)) {
                menu_->open_at(keyboard_menu_point());
                return 0;
            }
            break;
        case WM_RBUTTONDOWN:
            // A right press on the window's own surface opens the menu where it is pressed.
            if (menu_) {
                POINT cursor{};
                GetCursorPos(&cursor);
                menu_->open_at(cursor);
            }
            break;
        case WM_MEASUREITEM:
            if (menu_ && menu_->measure_item(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam))) {
                return TRUE;
            }
            break;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            if (draw_icon_button(item) || (menu_ && menu_->draw_item(item))) {
                return TRUE;
            }
            break;
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lparam);
            if (header->code == LVN_GETDISPINFOW &&
                (header->idFrom == kHostsList || header->idFrom == kNoticeList)) {
                const VirtualRows& rows = header->idFrom == kHostsList ? hosts_rows_ : notice_rows_;
                rows.answer(*reinterpret_cast<NMLVDISPINFOW*>(lparam));
                return 0;
            }
            break;
        }
        case WM_ACTIVATE:
            // Activation gives the window the focus (WM_SETFOCUS), which passes it on.
            if (LOWORD(wparam) == WA_INACTIVE) {
                remember_focus();
            }
            break;
        case WM_SETFOCUS:
            // The window itself takes no keys: they go to the control that had them last.
            restore_focus();
            return 0;
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wparam) == control(kAdvertPicture)) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_GETMINMAXINFO: {
            // Never smaller than the layout's own size, at which every control fits.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
            limits->ptMinTrackSize = {scale_(kMainWindowSize.cx), scale_(kMainWindowSize.cy)};
            return 0;
        }
        case WM_SIZE:
            // Minimized, the window keeps its controls where they were for its return.
            if (wparam != SIZE_MINIMIZED && controls_[0]) {
                place_controls();
            }
            return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor with another DPI: take the suggested rectangle, lay out anew.
            scale_ = DpiScale(HIWORD(wparam));
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            apply_layout();
            return 0;
        }
        case WM_ENDSESSION:
            if (wparam) {
                if (on_session_end_) {
                    on_session_end_();
                }
                DestroyWindow(handle());
            }
            return 0;
        case WM_DESTROY:
            // Boxes shown from now on have no window to stay above.
            set_message_box_owner(nullptr);
            if (on_close_) {
                on_close_();
            }
            // Closing the main window ends the program with exit code 0.
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return WindowBase::handle_message(message, wparam, lparam);
}

}  // namespace quorvi::win
