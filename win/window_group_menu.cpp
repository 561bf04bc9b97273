#include "win/window_group_menu.h"

#include <commctrl.h>

#include <array>
#include <cstdint>

#include "app/group_menu_view.h"
#include "win/dpi_scale.h"
#include "win/group_menu_rendering.h"
#include "win/program_resources.h"
#include "win/resource_ids.h"

namespace quorvi::win {

namespace {

constexpr UINT_PTR kWindowSubclassId = 0;  // the controls are subclassed under their own ids
constexpr int kPictureSide = 16;           // at 96 DPI

// The controls whose right press opens the menu; the start icon's left press does too. (The tips
// box is a group box, which lets most presses through to the window, whose own press opens it.)
constexpr std::array<ControlId, 5> kPressedControls{kStartIcon, kAddressList, kNoticeList, kTipsBox,
                                                    kStatusLabel};

// A list view handles a right press in full (selecting the row under the cursor, following the
// mouse until the button is up) before it returns, so the menu opens after it; a menu opened
// first would leave the list waiting for a release that the menu took.
bool opens_after_the_control(int control_id) {
    return control_id == kAddressList || control_id == kNoticeList;
}

// The low four bits of a system command are the system's own (SC_MOVE | HTCAPTION is a drag of
// the title bar); ids below the system commands' range are the menu's items, taken whole.
std::int32_t system_command_id(WPARAM wparam) {
    auto command = static_cast<UINT>(wparam);
    return static_cast<std::int32_t>(
        (command & 0xFFF0) >= 0xF000 && command <= 0xFFFF ? command & 0xFFF0 : command);
}

}  // namespace

WindowGroupMenu::WindowGroupMenu(MainWindow& window, ProgramState& state)
    : window_(window),
      state_(state),
      commands_(window, state),
      chosen_command_message_(RegisterWindowMessageW(L"QuorviHostsEditor.GroupMenuCommand")) {}

WindowGroupMenu::~WindowGroupMenu() {
    while (!hooked_.empty()) {
        auto [hooked, id] = hooked_.back();
        uninstall(hooked, id);
    }
}

void WindowGroupMenu::build() {
    HWND window = window_.handle();
    menu_ = Menu::system_menu_of(window);
    if (!menu_ || !state_.catalogue) {
        return;
    }
    int side = DpiScale(window_dpi(window))(kPictureSide);
    SIZE size{side, side};
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    BuiltInPictureKeys built_in{
        0,
        pictures_.add(icon_file(instance, QUORVI_ICON_MENU_EXIT), size),
        pictures_.add(icon_file(instance, QUORVI_ICON_MENU_MODE_SWITCH), size),
        pictures_.add(icon_file(instance, QUORVI_ICON_MENU_COPY_HOSTS), size),
    };
    render_group_menu(menu_, group_menu_view(*state_.catalogue, state_.language), pictures_, size,
                      built_in);
    install();
}

void WindowGroupMenu::install() {
    auto self = reinterpret_cast<DWORD_PTR>(this);
    if (SetWindowSubclass(window_.handle(), &window_procedure, kWindowSubclassId, self)) {
        hooked_.emplace_back(window_.handle(), kWindowSubclassId);
    }
    for (ControlId id : kPressedControls) {
        HWND control = window_.control(id);
        if (SetWindowSubclass(control, &control_procedure, static_cast<UINT_PTR>(id), self)) {
            hooked_.emplace_back(control, static_cast<UINT_PTR>(id));
        }
    }
}

void WindowGroupMenu::uninstall(HWND window, UINT_PTR id) {
    RemoveWindowSubclass(window, id == kWindowSubclassId ? &window_procedure : &control_procedure,
                         id);
    std::erase(hooked_, std::pair{window, id});
}

void WindowGroupMenu::open_at_cursor() {
    HWND window = window_.handle();
    if (UINT chosen = menu_.popup_at_cursor(window)) {
        PostMessageW(window, chosen_command_message_, chosen, 0);
    }
}

LRESULT WindowGroupMenu::handle_window_message(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
    if (message == chosen_command_message_) {
        commands_.run(static_cast<std::int32_t>(static_cast<UINT>(wparam)));
        return 0;
    }
    switch (message) {
        case WM_COMMAND:
            // A control's notification carries its handle; only a menu's command has none, so a
            // button can never pass for the entry whose id equals the button's.
            if (lparam == 0) {
                commands_.run(static_cast<std::int32_t>(static_cast<UINT>(wparam)));
            }
            break;
        case WM_SYSCOMMAND:
            // The title bar's window menu and buttons, and Alt+F4; what the commands leave goes
            // on to the default handling (moving, sizing, the keyboard menu).
            commands_.run(system_command_id(wparam));
            break;
        case WM_RBUTTONDOWN:
            open_at_cursor();
            break;
        case WM_MEASUREITEM:
            if (pictures_.measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam))) {
                return TRUE;
            }
            break;
        case WM_DRAWITEM:
            if (pictures_.draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam))) {
                return TRUE;
            }
            break;
        case WM_NCDESTROY:
            uninstall(window, kWindowSubclassId);
            break;
        default:
            break;
    }
    bool may_have_closed = message == WM_COMMAND || message == WM_SYSCOMMAND;
    if (may_have_closed && !IsWindow(window)) {
        return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT WindowGroupMenu::handle_control_message(HWND control, UINT message, WPARAM wparam,
                                                LPARAM lparam, int control_id) {
    bool opens =
        message == WM_RBUTTONDOWN || (message == WM_LBUTTONDOWN && control_id == kStartIcon);
    if (message == WM_NCDESTROY) {
        uninstall(control, static_cast<UINT_PTR>(control_id));
    }
    if (!opens) {
        return DefSubclassProc(control, message, wparam, lparam);
    }
    if (opens_after_the_control(control_id)) {
        LRESULT result = DefSubclassProc(control, message, wparam, lparam);
        open_at_cursor();
        return result;
    }
    open_at_cursor();
    return DefSubclassProc(control, message, wparam, lparam);
}

LRESULT CALLBACK WindowGroupMenu::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam, UINT_PTR, DWORD_PTR self) {
    return reinterpret_cast<WindowGroupMenu*>(self)->handle_window_message(window, message, wparam,
                                                                           lparam);
}

LRESULT CALLBACK WindowGroupMenu::control_procedure(HWND control, UINT message, WPARAM wparam,
                                                    LPARAM lparam, UINT_PTR control_id,
                                                    DWORD_PTR self) {
    return reinterpret_cast<WindowGroupMenu*>(self)->handle_control_message(
        control, message, wparam, lparam, static_cast<int>(control_id));
}

}  // namespace quorvi::win
