/*
 * Finds the program's windows from the driver's process and reads their captions. The main window
 * is found by its class. Its owning process id is what ties a dialog to the program: program_box
 * scans the top-level windows of dialog class for the first visible one in that process. Captions
 * are read with timed messages, so a hung program cannot stall the driver.
 */
#include "tests/gui/program_windows.h"

#include "support/wide_text.h"

namespace quorvi::gui_test {

namespace {

constexpr wchar_t kMainWindowClass[] = L"QuorviHostsEditorMain";

}  // namespace

HWND main_window() {
    return FindWindowW(kMainWindowClass, nullptr);
}

DWORD process_of(HWND window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    return process_id;
}

HWND program_box() {
    HWND program = main_window();
    if (!program) {
        return nullptr;
    }
    DWORD program_process = process_of(program);
    HWND box = nullptr;
    // FindWindowExW walks in z-order and the first visible match is returned, so with two visible
    // boxes only the upper one is found.
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
        if (process_of(box) == program_process && IsWindowVisible(box)) {
            return box;
        }
    }
    return nullptr;
}

// WM_GETTEXT is carried across processes, unlike a direct read of another process's control.
std::string window_text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return {};
    }
    // One more than the reported length, for the terminator WM_GETTEXT writes.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    // copied counts characters without the terminator; on a timeout it stays 0 and the text is
    // empty.
    text.resize(copied);
    return utf8_from_wide(text);
}

}  // namespace quorvi::gui_test
