/*
 * Checks the address's kind, then hands it to the shell to open.
 */
#include "win/web_page.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <string>

#include "support/web_address.h"
#include "support/wide_text.h"

namespace quorvi::win {

bool open_web_page(std::string_view address) {
    if (!is_openable_web_page(address)) {
        return false;
    }
    std::wstring wide_address = wide_from_utf8(address);
    // The shell's result goes unused: true means the address passed the check, not that a page
    // opened.
    ShellExecuteW(nullptr, L"open", wide_address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

}  // namespace quorvi::win
