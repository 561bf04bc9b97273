#pragma once
// Finds the window program's windows from another process and reads their texts.
#include <windows.h>

#include <string>

namespace quorvi::gui_test {

// The program's main window, or null while there is none.
HWND main_window();

// The visible message box (dialog class #32770) of the main window's process, or null.
HWND program_box();

// The id of the process that owns `window`.
DWORD process_of(HWND window);

// The caption of `window` as UTF-8; empty when it cannot be read within two seconds.
std::string window_text(HWND window);

}  // namespace quorvi::gui_test
