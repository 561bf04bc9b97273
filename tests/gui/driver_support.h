#pragma once
// What every driver command shares: its output, its failures and its waits, which last up to
// `within` (the command line's --within).
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::gui_test {

inline std::chrono::milliseconds within{10000};

void print(std::string_view text);
void print_lines(const std::vector<std::string>& lines);

// Says on standard error why the command failed, and returns the status for it.
int fail(std::string_view why);
int timed_out(std::string_view what);

// Polls `condition` until it holds or the time is up.
bool wait_for(const std::function<bool()>& condition);
HWND wait_for_window(const std::function<HWND()>& find);

// The program's control with the id `id_text`, once its main window has come.
HWND program_control(const std::string& id_text);

// "RRGGBB".
std::string colour_text(COLORREF colour);

}  // namespace quorvi::gui_test
