#pragma once
// Ends the window program from outside as the user or the system would, and times its end.
#include <windows.h>

#include <chrono>
#include <optional>

namespace quorvi::gui_test {

enum class Closing {
    Close,       // WM_CLOSE posted, as the title bar's button or the taskbar does
    SessionEnd,  // WM_QUERYENDSESSION, then WM_ENDSESSION sent, as a log-off does
};

struct ProgramEnd {
    DWORD exit_code;
    std::chrono::milliseconds took;  // from the first message to the process's end
};

// Ends the process behind `window` the way `closing` says and waits up to `within` for it;
// nothing when it still runs then.
std::optional<ProgramEnd> end_program(HWND window, Closing closing,
                                      std::chrono::milliseconds within);

}  // namespace quorvi::gui_test
