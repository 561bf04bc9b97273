#pragma once
// The program's message boxes: task-modal, an OK button (or Yes and No) and one icon. Each is
// owned by the main window once it exists, so that it stays above it and the window is active
// again when it closes (the window gives the keyboard back to the control that had it); a box
// shown before has no owner. A text longer than the screen holds is cut (fitted_box_text).
#include <windows.h>

#include <string_view>

namespace quorvi::win {

enum class BoxIcon : UINT {
    Error = MB_ICONERROR,              // 16
    Question = MB_ICONQUESTION,        // 32
    Warning = MB_ICONWARNING,          // 48
    Information = MB_ICONINFORMATION,  // 64
};

// The window the boxes belong to from now on; null: none. The main window sets itself.
void set_message_box_owner(HWND owner);

void show_message(std::string_view text, std::string_view title, BoxIcon icon);

// The same box with Yes and No buttons; true for Yes.
bool ask_yes_no(std::string_view text, std::string_view title, BoxIcon icon);

}  // namespace quorvi::win
