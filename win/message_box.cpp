#include "win/message_box.h"

#include "support/wide_text.h"
#include "win/windows_text.h"

namespace quorvi::win {

void show_message(std::string_view text, std::string_view title, BoxIcon icon) {
    MessageBoxW(nullptr, windows_text(text).c_str(), wide_from_utf8(title).c_str(),
                MB_OK | MB_TASKMODAL | static_cast<UINT>(icon));
}

bool ask_yes_no(std::string_view text, std::string_view title) {
    return MessageBoxW(nullptr, windows_text(text).c_str(), wide_from_utf8(title).c_str(),
                       MB_YESNO | MB_TASKMODAL | MB_ICONWARNING) == IDYES;
}

}  // namespace quorvi::win
