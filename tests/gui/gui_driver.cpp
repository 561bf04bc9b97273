// Drives the window program from outside for the GUI scenarios: one command per start, each
// waiting for its condition (up to --within milliseconds, 10 s by default) and printing what it
// read as UTF-8. Exit status 0 on success, 1 when the condition did not come in time, 2 usage.
//
//   gui_driver caption                 the main window's caption
//   gui_driver wait-caption TEXT       until the caption is TEXT
//   gui_driver text ID                 the caption of the main window's control ID
//   gui_driver columns ID              the column titles of list view ID, one a line
//   gui_driver rows ID                 its rows, cells separated by tabs, one row a line
//   gui_driver box                     the program's message box: title line, then its text
//   gui_driver press-ok [--exit]       presses OK on that box; with --exit, waits for the
//                                      program to end and prints its exit code
//   gui_driver close                   closes the main window, waits for the program to end
//                                      and prints its exit code
//   gui_driver command N [--exit]      posts WM_COMMAND N (no control handle: a menu's command)
//   gui_driver syscommand N [--exit]   posts WM_SYSCOMMAND N; --exit as for press-ok
//   gui_driver show N CAPTION          posts WM_COMMAND N, waits until the caption is CAPTION and
//                                      the window takes input again, and prints the milliseconds
//                                      that took
//   gui_driver click ID                a click on the main window's button ID (BM_CLICK)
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
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/unique_handle_win32.h"
#include "support/wide_text.h"
#include "tests/gui/remote_list_view.h"
#include "tests/gui/remote_menu.h"

namespace {

using quorvi::UniqueHandle;
using quorvi::utf8_from_wide;
using quorvi::wide_from_utf8;

constexpr wchar_t kMainWindowClass[] = L"QuorviHostsEditorMain";
constexpr int kMessageBoxText = 0xFFFF;

std::chrono::milliseconds within{10000};

void print(std::string_view text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

// Polls `condition` until it holds or the time is up.
bool wait_for(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// WM_GETTEXT is carried across processes, unlike a direct read of another process's control.
std::string window_text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return {};
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    text.resize(copied);
    return utf8_from_wide(text);
}

HWND main_window() {
    return FindWindowW(kMainWindowClass, nullptr);
}

DWORD process_of(HWND window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    return process_id;
}

// The dialog-class window (#32770) of the program's process: its message box.
HWND program_box() {
    HWND program = main_window();
    if (!program) {
        return nullptr;
    }
    DWORD program_process = process_of(program);
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
        if (process_of(box) == program_process && IsWindowVisible(box)) {
            return box;
        }
    }
    return nullptr;
}

HWND wait_for_window(const std::function<HWND()>& find) {
    HWND found = nullptr;
    wait_for([&] { return (found = find()) != nullptr; });
    return found;
}

HWND program_control(const char* id_text) {
    HWND program = wait_for_window(main_window);
    return program ? GetDlgItem(program, std::atoi(id_text)) : nullptr;
}

void print_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        print(line + "\n");
    }
}

// Posts `message` to `window` (opening its process first, so that its exit code stays
// readable), then with `wait_for_exit` waits for the process to end and prints the exit code.
int post_and_wait(HWND window, UINT message, bool wait_for_exit, WPARAM wparam = 0) {
    UniqueHandle process(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_of(window)));
    PostMessageW(window, message, wparam, 0);
    if (!wait_for_exit) {
        return 0;
    }
    if (!process ||
        WaitForSingleObject(process.get(), static_cast<DWORD>(within.count())) != WAIT_OBJECT_0) {
        return 1;
    }
    DWORD exit_code = 0;
    GetExitCodeProcess(process.get(), &exit_code);
    print(std::to_string(exit_code) + "\n");
    return 0;
}

// The clipboard's text in `format` as UTF-8: Unicode text converted, ANSI text as it is.
std::optional<std::string> clipboard_text(UINT format) {
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(format)) {
        if (const void* locked = GlobalLock(data)) {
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
    std::size_t size = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    void* locked = memory ? GlobalLock(memory) : nullptr;
    bool set = false;
    if (locked) {
        std::memcpy(locked, wide.c_str(), size);
        GlobalUnlock(memory);
        set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (memory && !set) {
        GlobalFree(memory);
    }
    CloseClipboard();
    return set;
}

// The window's own surface shows in the gap between the address list and the notice list.
constexpr POINT kWindowSurface{363, 150};

// Moves the cursor over `point` (screen coordinates) and clicks `button` there.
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

// The middle of the main window's control `id`, or the window surface's point for 0.
std::optional<POINT> press_point(HWND program, int id) {
    if (id == 0) {
        POINT point = kWindowSurface;
        HDC screen = GetDC(nullptr);
        int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        point.x = MulDiv(point.x, dpi, 96);
        point.y = MulDiv(point.y, dpi, 96);
        return ClientToScreen(program, &point) ? std::optional(point) : std::nullopt;
    }
    RECT bounds{};
    HWND control = GetDlgItem(program, id);
    if (!control || !GetWindowRect(control, &bounds)) {
        return std::nullopt;
    }
    return POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
}

// A menu on the screen: the system's popup menu window class.
HWND open_menu() {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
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
    if (command == "caption" && arguments.size() == 1) {
        HWND program = wait_for_window(main_window);
        print(program ? window_text(program) + "\n" : "");
        return program ? 0 : 1;
    }
    if (command == "wait-caption" && arguments.size() == 2) {
        std::string caption;
        bool matched = wait_for([&] {
            HWND program = main_window();
            caption = program ? window_text(program) : std::string();
            return caption == arguments[1];
        });
        print(caption + "\n");
        return matched ? 0 : 1;
    }
    if (command == "text" && arguments.size() == 2) {
        HWND control = program_control(arguments[1].c_str());
        print(control ? window_text(control) + "\n" : "");
        return control ? 0 : 1;
    }
    if ((command == "columns" || command == "rows") && arguments.size() == 2) {
        HWND list = program_control(arguments[1].c_str());
        if (!list) {
            return 1;
        }
        if (command == "columns") {
            auto titles = quorvi::gui_test::column_titles(list);
            print_lines(titles.value_or(std::vector<std::string>{}));
            return titles ? 0 : 1;
        }
        auto rows = quorvi::gui_test::rows(list);
        for (const auto& cells : rows.value_or(std::vector<std::vector<std::string>>{})) {
            std::string line;
            for (const std::string& cell : cells) {
                line += (line.empty() ? "" : "\t") + cell;
            }
            print(line + "\n");
        }
        return rows ? 0 : 1;
    }
    if (command == "box" && arguments.size() == 1) {
        HWND box = wait_for_window(program_box);
        if (!box) {
            return 1;
        }
        print(window_text(box) + "\n" + window_text(GetDlgItem(box, kMessageBoxText)) + "\n");
        return 0;
    }
    if (command == "press-ok" && (arguments.size() == 1 || arguments[1] == "--exit")) {
        HWND box = wait_for_window(program_box);
        return box ? post_and_wait(GetDlgItem(box, IDOK), BM_CLICK, arguments.size() == 2) : 1;
    }
    if ((command == "command" || command == "syscommand") &&
        (arguments.size() == 2 || (arguments.size() == 3 && arguments[2] == "--exit"))) {
        HWND program = wait_for_window(main_window);
        UINT message = command == "command" ? WM_COMMAND : WM_SYSCOMMAND;
        auto id = static_cast<WPARAM>(std::strtoul(arguments[1].c_str(), nullptr, 10));
        return program ? post_and_wait(program, message, arguments.size() == 3, id) : 1;
    }
    if (command == "show" && arguments.size() == 3) {
        HWND program = wait_for_window(main_window);
        if (!program) {
            return 1;
        }
        auto started = std::chrono::steady_clock::now();
        PostMessageW(program, WM_COMMAND, std::strtoul(arguments[1].c_str(), nullptr, 10), 0);
        bool shown = wait_for(
            [&] { return window_text(program) == arguments[2] && IsWindowEnabled(program); });
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        print(std::to_string(elapsed.count()) + "\n");
        return shown ? 0 : 1;
    }
    if (command == "click" && arguments.size() == 2) {
        HWND button = program_control(arguments[1].c_str());
        return button ? post_and_wait(button, BM_CLICK, false) : 1;
    }
    if (command == "press" && arguments.size() == 3 &&
        (arguments[2] == "right" || arguments[2] == "left")) {
        HWND program = wait_for_window(main_window);
        std::optional<POINT> point =
            program ? press_point(program, std::atoi(arguments[1].c_str())) : std::nullopt;
        return point && press_at(*point, arguments[2] == "right") ? 0 : 1;
    }
    if (command == "minimized" && arguments.size() == 1) {
        HWND program = wait_for_window(main_window);
        print(program ? (IsIconic(program) ? "yes\n" : "no\n") : "");
        return program ? 0 : 1;
    }
    if (command == "wait-popup-menu" && arguments.size() == 1) {
        return wait_for_window(open_menu) ? 0 : 1;
    }
    if (command == "wait-enabled" && arguments.size() == 1) {
        return wait_for([] {
            HWND program = main_window();
            return program && IsWindowEnabled(program);
        })
                   ? 0
                   : 1;
    }
    if (command == "menu" && arguments.size() == 1) {
        HWND program = wait_for_window(main_window);
        auto listing = program ? quorvi::gui_test::system_menu_listing(program) : std::nullopt;
        if (!listing || listing->empty()) {
            return 1;
        }
        print(*listing);
        return 0;
    }
    if (command == "select" && arguments.size() == 3) {
        HWND list = program_control(arguments[1].c_str());
        return list && quorvi::gui_test::select_row(list, std::atoi(arguments[2].c_str())) ? 0 : 1;
    }
    if (command == "clipboard" && (arguments.size() == 1 || arguments[1] == "--ansi")) {
        auto text = clipboard_text(arguments.size() == 1 ? CF_UNICODETEXT : CF_TEXT);
        print(text.value_or(""));
        return text ? 0 : 1;
    }
    if (command == "set-clipboard" && arguments.size() == 2) {
        return set_clipboard_text(arguments[1]) ? 0 : 1;
    }
    if (command == "close" && arguments.size() == 1) {
        HWND program = wait_for_window(main_window);
        return program ? post_and_wait(program, WM_CLOSE, true) : 1;
    }
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.push_back(utf8_from_wide(argv[index]));
    }
    return run(std::move(arguments));
}
