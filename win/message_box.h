#pragma once
// The program's message boxes: task-modal, no owner window, an OK button (or Yes and No) and one
// icon.
#include <windows.h>

#include <string_view>

namespace quorvi::win {

enum class BoxIcon : UINT {
    Error = MB_ICONERROR,              // 16
    Question = MB_ICONQUESTION,        // 32
    Warning = MB_ICONWARNING,          // 48
    Information = MB_ICONINFORMATION,  // 64
};

void show_message(std::string_view text, std::string_view title, BoxIcon icon);

// A question with Yes and No buttons and the warning icon; true for Yes.
bool ask_yes_no(std::string_view text, std::string_view title);

}  // namespace quorvi::win
