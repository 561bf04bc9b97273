/*
 * Holds the helpers every driver command shares: raw writes to standard output and error, failure
 * messages that name the --within limit, and polling waits bounded by `within`, on which the
 * window lookups build.
 */
#include "tests/gui/driver_support.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/gui/program_windows.h"

namespace quorvi::gui_test {

void print(std::string_view text) {
    DWORD written = 0;
    // Writes the bytes unchanged and adds no newline, so the caller supplies line ends.
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

// Says on standard error why the command failed, and returns the status for it.
int fail(std::string_view why) {
    std::string line = "gui_driver: " + std::string(why) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
    return 1;
}

int timed_out(std::string_view what) {
    // With within at 10000 this reads, say, "no message box came within 10000 ms".
    return fail(std::string(what) + " within " + std::to_string(within.count()) + " ms");
}

// Polls `condition` until it holds or the time is up.
bool wait_for(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + within;
    // The condition is tried before the deadline is checked, so a zero limit still gets one try.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

HWND wait_for_window(const std::function<HWND()>& find) {
    HWND found = nullptr;
    // Keeps the last lookup's result, so a timeout returns null.
    wait_for([&] { return (found = find()) != nullptr; });
    return found;
}

HWND program_control(const std::string& id_text) {
    HWND program = wait_for_window(main_window);
    return program ? GetDlgItem(program, std::atoi(id_text.c_str())) : nullptr;
}

void print_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        print(line + "\n");
    }
}

std::string colour_text(COLORREF colour) {
    // Six hex digits and the null; red 255, green 128, blue 0 give "FF8000".
    char text[8];
    std::snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

}  // namespace quorvi::gui_test
