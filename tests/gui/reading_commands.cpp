/*
 * Carries out the driver's keyboard and reading commands against the running program and prints
 * what it reads, one line at a time. run_keyboard_command presses keys, prints where the focus is,
 * or waits for the focus to reach a given place. run_window_reading reads accessible names, the
 * message box's state, the menu's position, tooltip texts and the screen's DPI, and moves the
 * mouse for "hover". Waiting commands rely on wait_for or wait_for_window, and a wait that runs
 * out ends through timed_out.
 */
#include "tests/gui/reading_commands.h"

#include <cstdlib>
#include <optional>

#include "tests/gui/accessible_reader.h"
#include "tests/gui/desktop_actions.h"
#include "tests/gui/driver_support.h"
#include "tests/gui/focus_and_boxes.h"
#include "tests/gui/keyboard_input.h"
#include "tests/gui/program_windows.h"
#include "tests/gui/remote_menu.h"

namespace quorvi::gui_test {

namespace {

int print_box_state() {
    // box_state is given both the box and the main window, so a missing one of either ends the
    // command.
    HWND box = wait_for_window(program_box);
    HWND program = main_window();
    if (!box || !program) {
        return timed_out("no message box came");
    }
    print(box_state(box, program));
    return 0;
}

}  // namespace

int run_keyboard_command(const std::vector<std::string>& arguments) {
    const std::string& command = arguments[0];
    if (command == "key") {
        // Keys are pressed in the order given, and the first refused key stops the rest; the keys
        // before it have already been sent.
        for (std::size_t index = 1; index < arguments.size(); ++index) {
            if (!press_key(arguments[index])) {
                return fail("the key " + arguments[index] + " could not be pressed");
            }
        }
        return 0;
    }
    if (command == "focus") {
        print(focus_place() + "\n");
        return 0;
    }
    // Any other command is "wait-focus"; the last place read is printed even on a timeout, to show
    // where the focus went instead.
    std::string place;
    bool came = wait_for([&] { return (place = focus_place()) == arguments[1]; });
    print(place + "\n");
    return came ? 0 : timed_out("the focus did not go to " + arguments[1]);
}

int run_window_reading(const std::vector<std::string>& arguments) {
    const std::string& command = arguments[0];
    if (command == "name") {
        HWND control = program_control(arguments[1]);
        auto name = control ? accessible_name(control) : std::nullopt;
        print(name.value_or("") + "\n");
        return name ? 0 : fail("no accessible name could be read");
    }
    if (command == "box-state") {
        return print_box_state();
    }
    if (command == "menu-place") {
        // The menu's top-left corner decides: if it lies inside the control's rectangle, "at the
        // control" is printed.
        HWND menu = wait_for_window(open_menu);
        HWND control = program_control(arguments[1]);
        RECT menu_bounds{};
        RECT control_bounds{};
        if (!menu || !control || !GetWindowRect(menu, &menu_bounds) ||
            !GetWindowRect(control, &control_bounds)) {
            return timed_out("no menu opened");
        }
        POINT corner{menu_bounds.left, menu_bounds.top};
        print(PtInRect(&control_bounds, corner) ? "at the control\n" : "elsewhere\n");
        return 0;
    }
    if (command == "hover") {
        HWND program = wait_for_window(main_window);
        // The number is handed to press_point together with the main window; std::atoi turns a
        // non-number into 0.
        auto point = program ? press_point(program, std::atoi(arguments[1].c_str())) : std::nullopt;
        return point && move_mouse_to(*point) ? 0 : fail("the mouse could not be moved");
    }
    if (command == "wait-no-tooltip") {
        return wait_for([] { return program_tooltip() == nullptr; })
                   ? 0
                   : timed_out("the tooltip stayed");
    }
    if (command == "wait-tooltip") {
        // A tooltip may show before its text is set, or for a moment with the previous tool's.
        std::string text;
        bool came = wait_for([&] {
            HWND shown = program_tooltip();
            text = shown ? window_text(shown) : std::string();
            // With a text argument the wait ends on exactly that text; without one, it ends on any
            // nonempty text.
            return arguments.size() == 2 ? text == arguments[1] : !text.empty();
        });
        print(text + "\n");
        return came ? 0 : timed_out("no such tooltip came");
    }
    // The remaining command, "dpi": the screen's horizontal logical pixels per inch, e.g. 96 at
    // 100% scaling and 144 at 150%.
    HDC screen = GetDC(nullptr);
    print(std::to_string(GetDeviceCaps(screen, LOGPIXELSX)) + "\n");
    ReleaseDC(nullptr, screen);
    return 0;
}

}  // namespace quorvi::gui_test
