/*
 * Builds every box through show_box, which converts and fits the text for the current owner and
 * adds MB_TASKMODAL and the icon's style bits to the buttons.
 */
#include "win/message_box.h"

#include "support/wide_text.h"
#include "win/box_text_fit.h"
#include "win/windows_text.h"

namespace quorvi::win {

namespace {

// Only the user-interface thread shows boxes.
HWND box_owner = nullptr;

int show_box(std::string_view text, std::string_view title, UINT buttons, BoxIcon icon) {
    return MessageBoxW(box_owner, fitted_box_text(windows_text(text), box_owner).c_str(),
                       wide_from_utf8(title).c_str(),
                       buttons | MB_TASKMODAL | static_cast<UINT>(icon));
}

}  // namespace

void set_message_box_owner(HWND owner) {
    box_owner = owner;
}

void show_message(std::string_view text, std::string_view title, BoxIcon icon) {
    show_box(text, title, MB_OK, icon);
}

bool ask_yes_no(std::string_view text, std::string_view title, BoxIcon icon) {
    // Any other result, including a box that failed to show, gives false.
    return show_box(text, title, MB_YESNO, icon) == IDYES;
}

}  // namespace quorvi::win
