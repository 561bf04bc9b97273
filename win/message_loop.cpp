#include "win/message_loop.h"

namespace quorvi::win {

namespace {

// Escape, and Enter anywhere but on a button, come back from IsDialogMessage as IDCANCEL and IDOK
// without a control handle, which a window with a menu would take for its commands 2 and 1; this
// program's windows have nothing to cancel or confirm, so those keys go to the control as typed.
bool is_navigation_key(const MSG& message) {
    bool key =
        message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR;
    if (!key) {
        return true;
    }
    if (message.wParam == VK_ESCAPE) {
        return false;
    }
    if (message.wParam == VK_RETURN) {
        auto code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                 reinterpret_cast<LPARAM>(&message));
        return (code & DLGC_DEFPUSHBUTTON) != 0;
    }
    return true;
}

}  // namespace

void dispatch_message(MSG& message) {
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    bool control_parent = root && (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    if (control_parent && is_navigation_key(message) && IsDialogMessageW(root, &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int run_message_loop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        dispatch_message(message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace quorvi::win
