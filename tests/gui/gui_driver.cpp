// Drives the window program from outside for the GUI scenarios: one command per start, each
// waiting for its condition (up to --within milliseconds, 10 s by default) and printing what it
// read as UTF-8. Exit status 0 on success, 1 when the condition did not come in time (with the
// reason on standard error), 2 usage.
//
//   gui_driver caption                 the main window's caption
//   gui_driver wait-caption TEXT       until the caption is TEXT
//   gui_driver text ID                 the caption of the main window's control ID
//   gui_driver columns ID              the column titles of list view ID, one a line
//   gui_driver rows ID                 its rows, cells separated by tabs, one row a line
//   gui_driver wait-rows ID            until it has rows, then prints them
//   gui_driver size [ID]               outer width and height in pixels of the main window, or
//                                      of its control ID
//   gui_driver pixel ID X Y            the screen's colour (RRGGBB) at X, Y of control ID
//                                      (client pixels), the main window in front
//   gui_driver click ID                clicks the main window's button ID (the button's click
//                                      notification, posted: what it opens may wait for the user)
//   gui_driver command N [--exit]      posts WM_COMMAND N (no control handle: a menu's command);
//                                      --exit as for press-ok
//   gui_driver syscommand N [--exit]   posts WM_SYSCOMMAND N
//   gui_driver show N CAPTION          once the window takes input, sends WM_COMMAND N, waits
//                                      until the caption is CAPTION and the window takes input
//                                      again, and prints the milliseconds that took
//   gui_driver check ID                sends button ID's click (returns once its handler has
//                                      run, so the window is already refusing input for a
//                                      started run), waits until the window takes input again
//                                      and prints the milliseconds from the click
//   gui_driver click-box ID            posts button ID's click, waits for the program's
//                                      message box and prints the milliseconds from the click
//   gui_driver wait-window CLASS       until a top-level window of class CLASS is open (any
//                                      process), then prints its caption
//   gui_driver close-window CLASS      closes that window and waits for it to go
//   gui_driver press ID right|left     presses and releases that mouse button over the middle of
//                                      the main window's control ID (0: the window's own surface
//                                      between the two lists)
//   gui_driver wait-popup-menu         until a menu is open on the screen
//   gui_driver minimized               "yes" or "no": whether the main window is minimized
//   gui_driver wait-enabled            until the main window takes input
//   gui_driver menu                    the main window's system menu (tests/gui/menu_listing.h)
//   gui_driver select ID ROW           selects row ROW of list view ID
//   gui_driver clipboard [--ansi]      the clipboard's Unicode text (or its ANSI text) as is
//   gui_driver set-clipboard TEXT      puts TEXT on the clipboard
//   gui_driver box                     the program's message box: title line, then its text
//   gui_driver box-place               "box L T R B": that box's outer bounds on the screen,
//                                      then "work L T R B": its monitor's work area
//   gui_driver press-ok [--exit]       presses OK on that box and waits for it to go; with
//                                      --exit, waits for the program to end and prints its
//                                      exit code
//   gui_driver press-yes, press-no     presses Yes or No on that box and waits for it to go
//   gui_driver scroll-bars ID          the scroll bars control ID shows: "horizontal",
//                                      "vertical", one a line
//   gui_driver close                   closes the main window, waits for the program to end
//                                      and prints its exit code
//   gui_driver timed-close             the same, printing the exit code and the milliseconds
//                                      from the close to the process's end
//   gui_driver end-session             tells the main window that the user's session ends, as
//                                      a log-off does, and prints as timed-close does
//   gui_driver enabled                 "yes" or "no": whether the main window takes input
//   gui_driver place ID                left, top, right and bottom of control ID in the main
//                                      window's client pixels
//   gui_driver column-widths ID        the widths of list view ID's columns, one a line
//   gui_driver resize W H              sets the main window's outer size
//   gui_driver scroll-lines ID         edit box ID's line count, then "shown" or "hidden":
//                                      whether its last line comes whole into view when it is
//                                      scrolled down a line at a time
//   gui_driver launch PROGRAM [ARG...] starts PROGRAM, waits for its first message box and
//                                      prints the milliseconds from the start to the box
//   gui_driver key NAME...             real key presses, one after the other, to the window in
//                                      front (tests/gui/keyboard_input.h names the keys)
//   gui_driver focus                   where the program's keyboard focus is: the id of a main
//                                      window's control, "window", "box" or "none"
//   gui_driver wait-focus WHERE        until `focus` prints WHERE
//   gui_driver name ID                 the accessible name of control ID, read through MSAA
//   gui_driver box-state               the program's message box: "owner main" or "owner none",
//                                      "active box" (or main, other), "above main" or "below
//                                      main" in the z-order, one a line
//   gui_driver menu-place ID           "at the control" when the open menu's top left corner
//                                      lies on control ID, else "elsewhere"
//   gui_driver hover ID                moves the mouse over the middle of control ID
//   gui_driver wait-tooltip [TEXT]     until the program shows a tooltip (saying TEXT), then
//                                      prints its text
//   gui_driver wait-no-tooltip         until the program shows no tooltip
//   gui_driver dpi                     the screen's DPI
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/unique_handle_win32.h"
#include "support/wide_text.h"
#include "tests/gui/desktop_actions.h"
#include "tests/gui/driver_support.h"
#include "tests/gui/layout_commands.h"
#include "tests/gui/program_closing.h"
#include "tests/gui/program_windows.h"
#include "tests/gui/reading_commands.h"
#include "tests/gui/remote_list_view.h"
#include "tests/gui/remote_menu.h"

namespace {

using namespace quorvi::gui_test;
using quorvi::UniqueHandle;
using quorvi::utf8_from_wide;
using quorvi::wide_from_utf8;

constexpr int kMessageBoxText = 0xFFFF;

// Waits for the process behind `process` to end and prints its exit code.
int print_exit_code(const UniqueHandle& process) {
    if (!process ||
        WaitForSingleObject(process.get(), static_cast<DWORD>(within.count())) != WAIT_OBJECT_0) {
        return timed_out("the program did not end");
    }
    DWORD exit_code = 0;
    GetExitCodeProcess(process.get(), &exit_code);
    print(std::to_string(exit_code) + "\n");
    return 0;
}

UniqueHandle open_process_of(HWND window) {
    return UniqueHandle(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_of(window)));
}

// Presses `button` (IDOK, IDYES, IDNO) on the program's message box.
int press_button(int button, bool wait_for_exit) {
    HWND box = wait_for_window(program_box);
    if (!box) {
        return timed_out("no message box came");
    }
    if (!GetDlgItem(box, button)) {
        return fail("the message box has no such button");
    }
    // The process is opened first, so that its exit code stays readable once it ends.
    UniqueHandle process = open_process_of(box);
    PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
    if (wait_for_exit) {
        return print_exit_code(process);
    }
    // The next command must not find this box again.
    return wait_for([box] { return !IsWindow(box) || !IsWindowVisible(box); })
               ? 0
               : timed_out("the message box stayed open");
}

// Posts a command to the main window; with `wait_for_exit`, waits for the program to end and
// prints its exit code.
int post_command(UINT message, const std::string& id_text, bool wait_for_exit) {
    HWND program = wait_for_window(main_window);
    if (!program) {
        return timed_out("no main window came");
    }
    UniqueHandle process = open_process_of(program);
    PostMessageW(program, message, std::strtoul(id_text.c_str(), nullptr, 10), 0);
    return wait_for_exit ? print_exit_code(process) : 0;
}

int show_entry(const std::string& id_text, const std::string& caption) {
    HWND program = wait_for_window(main_window);
    if (!program) {
        return timed_out("no main window came");
    }
    // The window ignores the group menu while it works in the background (the advert may
    // still be loading after the start-up's notices).
    if (!wait_for([&] { return IsWindowEnabled(program) != FALSE; })) {
        return timed_out("the window took no input");
    }
    auto started = std::chrono::steady_clock::now();
    // Sent, not posted: when the caption is already CAPTION (the same entry chosen again), a
    // post could be waited on before the program has even begun to refill its lists.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(program, WM_COMMAND, std::strtoul(id_text.c_str(), nullptr, 10), 0,
                        SMTO_NORMAL, static_cast<UINT>(within.count()), &ignored);
    bool shown =
        wait_for([&] { return window_text(program) == caption && IsWindowEnabled(program); });
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    print(std::to_string(elapsed.count()) + "\n");
    return shown ? 0 : timed_out("the entry was not shown");
}

std::chrono::milliseconds since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// A click whose run ends with the window taking input again. Sent rather than posted: a post
// could be waited on before the program has even disabled the window.
// What a button tells its parent when it is clicked. Posted or sent directly, it does not depend
// on which window has the focus or the mouse capture, as a simulated press of the button does.
void notify_click(HWND button, bool send) {
    HWND parent = GetParent(button);
    auto wparam = static_cast<WPARAM>(MAKELONG(GetDlgCtrlID(button), BN_CLICKED));
    auto lparam = reinterpret_cast<LPARAM>(button);
    if (send) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(parent, WM_COMMAND, wparam, lparam, SMTO_NORMAL,
                            static_cast<UINT>(within.count()), &ignored);
    } else {
        PostMessageW(parent, WM_COMMAND, wparam, lparam);
    }
}

int timed_check(const std::string& id_text) {
    HWND button = program_control(id_text);
    if (!button) {
        return timed_out("no such control came");
    }
    auto started = std::chrono::steady_clock::now();
    notify_click(button, true);
    bool enabled = wait_for([] {
        HWND program = main_window();
        return program && IsWindowEnabled(program);
    });
    print(std::to_string(since(started).count()) + "\n");
    return enabled ? 0 : timed_out("the window did not take input");
}

// Posted: the click ends in a modal box, which a sent click would wait on.
int timed_click_to_box(const std::string& id_text) {
    HWND button = program_control(id_text);
    if (!button) {
        return timed_out("no such control came");
    }
    auto started = std::chrono::steady_clock::now();
    notify_click(button, false);
    bool came = wait_for([] { return program_box() != nullptr; });
    print(std::to_string(since(started).count()) + "\n");
    return came ? 0 : timed_out("no message box came");
}

HWND top_level_window(const std::string& class_name) {
    return FindWindowW(wide_from_utf8(class_name).c_str(), nullptr);
}

// Closes the program and prints its exit code, with `timed` the milliseconds its end took too.
int close_program(quorvi::gui_test::Closing closing, bool timed) {
    HWND program = wait_for_window(main_window);
    if (!program) {
        return timed_out("no main window came");
    }
    auto end = quorvi::gui_test::end_program(program, closing, within);
    if (!end) {
        return timed_out("the program did not end");
    }
    print(std::to_string(end->exit_code) +
          (timed ? " " + std::to_string(end->took.count()) : std::string()) + "\n");
    return 0;
}

std::wstring quoted_command_line(const std::vector<std::string>& words) {
    std::wstring line;
    for (const std::string& word : words) {
        line += (line.empty() ? L"\"" : L" \"") + wide_from_utf8(word) + L"\"";
    }
    return line;
}

int launch(const std::vector<std::string>& program_and_arguments) {
    std::wstring command_line = quoted_command_line(program_and_arguments);
    // No standard handles: the program would otherwise hold our output open while it runs.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION started{};
    auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        return fail("the program could not be started");
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    if (!wait_for_window(program_box)) {
        return timed_out("no message box came");
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    print(std::to_string(elapsed.count()) + "\n");
    return 0;
}

int print_list(const std::string& command, const std::string& id_text) {
    HWND list = program_control(id_text);
    if (!list) {
        return timed_out("no such control came");
    }
    if (command == "columns") {
        auto titles = quorvi::gui_test::column_titles(list);
        print_lines(titles.value_or(std::vector<std::string>{}));
        return titles ? 0 : fail("the list view could not be read");
    }
    std::optional<std::vector<std::vector<std::string>>> rows;
    bool came = wait_for([&] {
        rows = quorvi::gui_test::rows(list);
        return command == "rows" || (rows && !rows->empty());
    });
    for (const auto& cells : rows.value_or(std::vector<std::vector<std::string>>{})) {
        std::string line;
        for (const std::string& cell : cells) {
            line += (line.empty() ? "" : "\t") + cell;
        }
        print(line + "\n");
    }
    if (!rows) {
        return fail("the list view could not be read");
    }
    return came ? 0 : timed_out("the list view got no rows");
}

int run(std::vector<std::string> arguments) {
    if (arguments.size() >= 2 && arguments[0] == "--within") {
        within = std::chrono::milliseconds(std::atoi(arguments[1].c_str()));
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.empty()) {
        return 2;
    }
    const std::string& command = arguments[0];
    std::size_t count = arguments.size();
    if (command == "caption" && count == 1) {
        HWND program = wait_for_window(main_window);
        print(program ? window_text(program) + "\n" : "");
        return program ? 0 : timed_out("no main window came");
    }
    if (command == "wait-caption" && count == 2) {
        std::string caption;
        bool matched = wait_for([&] {
            HWND program = main_window();
            caption = program ? window_text(program) : std::string();
            return caption == arguments[1];
        });
        print(caption + "\n");
        return matched ? 0 : timed_out("the caption did not become \"" + arguments[1] + "\"");
    }
    if (command == "text" && count == 2) {
        HWND control = program_control(arguments[1]);
        print(control ? window_text(control) + "\n" : "");
        return control ? 0 : timed_out("no such control came");
    }
    if ((command == "columns" || command == "rows" || command == "wait-rows") && count == 2) {
        return print_list(command, arguments[1]);
    }
    if ((command == "size" && count <= 2) || (command == "pixel" && count == 4) ||
        (command == "box-place" && count == 1)) {
        return run_layout_command(arguments);
    }
    if (command == "click" && count == 2) {
        HWND button = program_control(arguments[1]);
        if (!button) {
            return timed_out("no such control came");
        }
        notify_click(button, false);
        return 0;
    }
    if ((command == "command" || command == "syscommand") &&
        (count == 2 || (count == 3 && arguments[2] == "--exit"))) {
        return post_command(command == "command" ? WM_COMMAND : WM_SYSCOMMAND, arguments[1],
                            count == 3);
    }
    if (command == "show" && count == 3) {
        return show_entry(arguments[1], arguments[2]);
    }
    if (command == "check" && count == 2) {
        return timed_check(arguments[1]);
    }
    if (command == "click-box" && count == 2) {
        return timed_click_to_box(arguments[1]);
    }
    if (command == "wait-window" && count == 2) {
        HWND window = wait_for_window([&] { return top_level_window(arguments[1]); });
        print(window ? window_text(window) + "\n" : "");
        return window ? 0 : timed_out("no window of class " + arguments[1] + " came");
    }
    if (command == "close-window" && count == 2) {
        HWND window = top_level_window(arguments[1]);
        if (!window) {
            return fail("no window of class " + arguments[1]);
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        return wait_for([window] { return !IsWindow(window); })
                   ? 0
                   : timed_out("the window stayed open");
    }
    if (command == "press" && count == 3 && (arguments[2] == "right" || arguments[2] == "left")) {
        HWND program = wait_for_window(main_window);
        std::optional<POINT> point =
            program ? quorvi::gui_test::press_point(program, std::atoi(arguments[1].c_str()))
                    : std::nullopt;
        return point && quorvi::gui_test::press_at(*point, arguments[2] == "right")
                   ? 0
                   : fail("the press could not be made");
    }
    if (command == "minimized" && count == 1) {
        HWND program = wait_for_window(main_window);
        print(program ? (IsIconic(program) ? "yes\n" : "no\n") : "");
        return program ? 0 : timed_out("no main window came");
    }
    if (command == "wait-popup-menu" && count == 1) {
        return wait_for_window(quorvi::gui_test::open_menu) ? 0 : timed_out("no menu opened");
    }
    if (command == "wait-enabled" && count == 1) {
        return wait_for([] {
            HWND program = main_window();
            return program && IsWindowEnabled(program);
        })
                   ? 0
                   : timed_out("the window did not take input");
    }
    if (command == "menu" && count == 1) {
        HWND program = wait_for_window(main_window);
        auto listing = program ? quorvi::gui_test::system_menu_listing(program) : std::nullopt;
        if (!listing || listing->empty()) {
            return fail("the system menu could not be read");
        }
        print(*listing);
        return 0;
    }
    if (command == "select" && count == 3) {
        HWND list = program_control(arguments[1]);
        return list && quorvi::gui_test::select_row(list, std::atoi(arguments[2].c_str()))
                   ? 0
                   : fail("the row could not be selected");
    }
    if (command == "clipboard" && (count == 1 || (count == 2 && arguments[1] == "--ansi"))) {
        auto text = quorvi::gui_test::clipboard_text(count == 1 ? CF_UNICODETEXT : CF_TEXT);
        print(text.value_or(""));
        return text ? 0 : fail("the clipboard holds no text");
    }
    if (command == "set-clipboard" && count == 2) {
        return quorvi::gui_test::set_clipboard_text(arguments[1])
                   ? 0
                   : fail("the clipboard could not be set");
    }
    if (command == "box" && count == 1) {
        HWND box = wait_for_window(program_box);
        if (!box) {
            return timed_out("no message box came");
        }
        print(window_text(box) + "\n" + window_text(GetDlgItem(box, kMessageBoxText)) + "\n");
        return 0;
    }
    if (command == "press-ok" && (count == 1 || (count == 2 && arguments[1] == "--exit"))) {
        return press_button(IDOK, count == 2);
    }
    if ((command == "press-yes" || command == "press-no") && count == 1) {
        return press_button(command == "press-yes" ? IDYES : IDNO, false);
    }
    if (command == "scroll-bars" && count == 2) {
        // Which scroll bars a control shows: "horizontal", "vertical", one line each.
        HWND control = program_control(arguments[1]);
        if (!control) {
            return timed_out("no such control came");
        }
        LONG style = GetWindowLongW(control, GWL_STYLE);
        print(std::string(style & WS_HSCROLL ? "horizontal\n" : "") +
              (style & WS_VSCROLL ? "vertical\n" : ""));
        return 0;
    }
    if ((command == "close" || command == "timed-close" || command == "end-session") &&
        count == 1) {
        return close_program(command == "end-session" ? quorvi::gui_test::Closing::SessionEnd
                                                      : quorvi::gui_test::Closing::Close,
                             command != "close");
    }
    if (command == "enabled" && count == 1) {
        HWND program = wait_for_window(main_window);
        print(program ? (IsWindowEnabled(program) ? "yes\n" : "no\n") : "");
        return program ? 0 : timed_out("no main window came");
    }
    if (((command == "place" || command == "column-widths" || command == "scroll-lines") &&
         count == 2) ||
        (command == "resize" && count == 3)) {
        return run_layout_command(arguments);
    }
    if (command == "launch" && count >= 2) {
        return launch({arguments.begin() + 1, arguments.end()});
    }
    if ((command == "key" && count >= 2) || (command == "focus" && count == 1) ||
        (command == "wait-focus" && count == 2)) {
        return run_keyboard_command(arguments);
    }
    if (((command == "name" || command == "hover" || command == "menu-place") && count == 2) ||
        ((command == "box-state" || command == "wait-tooltip" || command == "wait-no-tooltip" ||
          command == "dpi") &&
         count == 1) ||
        (command == "wait-tooltip" && count == 2)) {
        return run_window_reading(arguments);
    }
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Sizes and points in the program's own pixels: a driver left unaware of the DPI would be
    // given them scaled back to 96 DPI.
    SetProcessDPIAware();
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.push_back(utf8_from_wide(argv[index]));
    }
    return run(std::move(arguments));
}
