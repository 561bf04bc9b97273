#include "win/window_group_menu.h"

#include <commctrl.h>

#include <array>
#include <cstdint>

#include "app/group_menu_view.h"
#include "win/background_work.h"
#include "win/dpi_scale.h"
#include "win/group_menu_rendering.h"
#include "win/program_resources.h"
#include "win/resource_ids.h"

namespace quorvi::win {

namespace {

constexpr int kPictureSide = 16;  // at 96 DPI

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
    : window_(window), state_(state), commands_(window, state) {}

WindowGroupMenu::~WindowGroupMenu() {
    if (installed_) {
        window_.set_menu(nullptr);
    }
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
    window_.set_menu(this);
    installed_ = true;
    auto self = reinterpret_cast<DWORD_PTR>(this);
    for (ControlId id : kPressedControls) {
        HWND control = window_.control(id);
        if (SetWindowSubclass(control, &control_procedure, static_cast<UINT_PTR>(id), self)) {
            hooked_.emplace_back(control, static_cast<UINT_PTR>(id));
        }
    }
}

void WindowGroupMenu::uninstall(HWND control, UINT_PTR id) {
    RemoveWindowSubclass(control, &control_procedure, id);
    std::erase(hooked_, std::pair{control, id});
}

void WindowGroupMenu::open_at(POINT screen_point) {
    HWND window = window_.handle();
    if (UINT chosen = menu_.popup_at(window, screen_point)) {
        post_to_window_thread(window,
                              [this, chosen] { commands_.run(static_cast<std::int32_t>(chosen)); });
    }
}

void WindowGroupMenu::open_at_cursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    open_at(cursor);
}

void WindowGroupMenu::run_command(WPARAM command) {
    commands_.run(static_cast<std::int32_t>(static_cast<UINT>(command)));
}

void WindowGroupMenu::run_system_command(WPARAM command) {
    commands_.run(system_command_id(command));
}

bool WindowGroupMenu::measure_item(MEASUREITEMSTRUCT& item) {
    return pictures_.measure(item);
}

bool WindowGroupMenu::draw_item(const DRAWITEMSTRUCT& item) {
    return pictures_.draw(item);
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

LRESULT CALLBACK WindowGroupMenu::control_procedure(HWND control, UINT message, WPARAM wparam,
                                                    LPARAM lparam, UINT_PTR control_id,
                                                    DWORD_PTR self) {
    return reinterpret_cast<WindowGroupMenu*>(self)->handle_control_message(
        control, message, wparam, lparam, static_cast<int>(control_id));
}

}  // namespace quorvi::win
