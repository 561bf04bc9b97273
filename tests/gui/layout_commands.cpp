/*
 * Carries out the driver's layout commands against the running program and prints each result as a
 * line of numbers or words. run_layout_command dispatches on the first argument: "box-place",
 * "size" and "pixel" have their own functions, and every other command falls to geometry_command.
 * geometry_command handles "resize" first, then finds the named control and serves "place",
 * "column-widths" or the line count of a scrolled box. Success returns 0, and failures return what
 * fail or timed_out give.
 */
#include "tests/gui/layout_commands.h"

#include <cstdlib>
#include <optional>

#include "tests/gui/driver_support.h"
#include "tests/gui/program_windows.h"
#include "tests/gui/screen_colour.h"
#include "tests/gui/window_geometry.h"

namespace quorvi::gui_test {

namespace {

// The layout's own commands: where controls lie, how wide columns are, the window's size.
int geometry_command(const std::vector<std::string>& arguments) {
    const std::string& command = arguments[0];
    // "resize" needs only the main window, so it is handled before arguments[1] is looked up as a
    // control name.
    if (command == "resize") {
        HWND program = wait_for_window(main_window);
        // std::atoi gives 0 for text that is no number, so "resize abc 600" asks for a width of 0.
        return program && resize_window(program, std::atoi(arguments[1].c_str()),
                                        std::atoi(arguments[2].c_str()))
                   ? 0
                   : fail("the window could not be resized");
    }
    // For every command past "resize", arguments[1] names the control; a control that never
    // appears counts as a timeout rather than a plain failure.
    HWND control = program_control(arguments[1]);
    if (!control) {
        return timed_out("no such control came");
    }
    if (command == "place") {
        std::optional<RECT> place = control_place(control);
        if (!place) {
            return fail("the control's place could not be read");
        }
        print(std::to_string(place->left) + " " + std::to_string(place->top) + " " +
              std::to_string(place->right) + " " + std::to_string(place->bottom) + "\n");
        return 0;
    }
    if (command == "column-widths") {
        for (int width : column_widths(control)) {
            print(std::to_string(width) + "\n");
        }
        return 0;
    }
    // Any command not matched above is taken as "scroll-lines"; it prints the line count and
    // whether the last line is shown, e.g. "42 hidden".
    auto lines = scroll_through_lines(control);
    if (!lines) {
        return fail("the control is no multi-line edit box");
    }
    print(std::to_string(lines->count) + (lines->last_line_shown ? " shown\n" : " hidden\n"));
    return 0;
}

int print_size(const std::vector<std::string>& arguments) {
    // With exactly one argument after the command, the size is that control's; otherwise it is the
    // main window's.
    HWND window =
        arguments.size() == 2 ? program_control(arguments[1]) : wait_for_window(main_window);
    RECT bounds{};
    if (!window || !GetWindowRect(window, &bounds)) {
        return timed_out("no such window came");
    }
    // Outer size in screen pixels: a window from (100, 50) to (900, 650) prints "800 600".
    print(std::to_string(bounds.right - bounds.left) + " " +
          std::to_string(bounds.bottom - bounds.top) + "\n");
    return 0;
}

int print_pixel(const std::vector<std::string>& arguments) {
    HWND control = program_control(arguments[1]);
    if (!control) {
        return timed_out("no such control came");
    }
    // Coordinates that are no numbers become 0 through std::atoi.
    POINT point{std::atoi(arguments[2].c_str()), std::atoi(arguments[3].c_str())};
    auto colour = screen_colour(control, point);
    if (!colour) {
        return fail("the point is off the screen");
    }
    print(colour_text(*colour) + "\n");
    return 0;
}

// Left, top, right, bottom: the same order "place" prints.
std::string rect_text(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

// The message box's outer bounds on the screen and the work area of the monitor it is on.
int print_box_place() {
    HWND box = wait_for_window(program_box);
    RECT bounds{};
    if (!box || !GetWindowRect(box, &bounds)) {
        return timed_out("no message box came");
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // MONITOR_DEFAULTTONEAREST always yields a monitor, so only GetMonitorInfoW can fail here.
    if (!GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return fail("the box's monitor could not be read");
    }
    // Two lines, e.g. "box 760 400 1160 560" then "work 0 0 1920 1040".
    print("box " + rect_text(bounds) + "\nwork " + rect_text(monitor.rcWork) + "\n");
    return 0;
}

}  // namespace

int run_layout_command(const std::vector<std::string>& arguments) {
    const std::string& command = arguments[0];
    if (command == "box-place") {
        return print_box_place();
    }
    if (command == "size") {
        return print_size(arguments);
    }
    if (command == "pixel") {
        return print_pixel(arguments);
    }
    return geometry_command(arguments);
}

}  // namespace quorvi::gui_test
