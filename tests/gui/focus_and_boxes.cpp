/*
 * Describes the program's windows from outside: where its keyboard focus lies, how its message box
 * stands to the main window, and whether it shows a tooltip. The program's windows are found
 * through the main-window and message-box lookups.
 */
#include "tests/gui/focus_and_boxes.h"

#include "tests/gui/keyboard_input.h"
#include "tests/gui/program_windows.h"

namespace quorvi::gui_test {

namespace {

// Whether `upper` comes before `lower` in the z-order of top-level windows.
bool is_above(HWND upper, HWND lower) {
    // Walks from `lower` toward the top of the z-order; meeting `upper` on the way means it is
    // above.
    for (HWND window = GetWindow(lower, GW_HWNDPREV); window;
         window = GetWindow(window, GW_HWNDPREV)) {
        if (window == upper) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string focus_place() {
    HWND program = main_window();
    HWND focus = program ? focus_in_thread_of(program) : nullptr;
    if (!focus) {
        return "none";
    }
    // Checked before IsChild, which is false for the window itself.
    if (focus == program) {
        return "window";
    }
    if (IsChild(program, focus)) {
        return std::to_string(GetDlgCtrlID(focus));
    }
    HWND box = program_box();
    return box && (focus == box || IsChild(box, focus)) ? "box" : "none";
}

std::string box_state(HWND box, HWND program) {
    HWND active = active_in_thread_of(box);
    std::string active_name = active == box ? "box" : active == program ? "main" : "other";
    return std::string("owner ") + (GetWindow(box, GW_OWNER) == program ? "main" : "none") +
           "\nactive " + active_name + "\n" + (is_above(box, program) ? "above" : "below") +
           " main\n";
}

HWND program_tooltip() {
    HWND program = main_window();
    HWND tip = nullptr;
    // Every tooltip window on the desktop is looked at, since other processes' tips may come
    // first; the search resumes after the last one found.
    while (program && (tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr))) {
        if (process_of(tip) == process_of(program) && IsWindowVisible(tip)) {
            return tip;
        }
    }
    return nullptr;
}

}  // namespace quorvi::gui_test
