#include "tests/gui/program_closing.h"

#include "support/unique_handle_win32.h"
#include "tests/gui/program_windows.h"

namespace quorvi::gui_test {

std::optional<ProgramEnd> end_program(HWND window, Closing closing,
                                      std::chrono::milliseconds within) {
    // Opened first, so that the exit code stays readable once the process has ended.
    UniqueHandle process(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_of(window)));
    if (!process) {
        return std::nullopt;
    }
    auto started = std::chrono::steady_clock::now();
    if (closing == Closing::SessionEnd) {
        // Sent, as the system sends them: the window answers each before the next.
        DWORD_PTR answer = 0;
        auto timeout = static_cast<UINT>(within.count());
        SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, timeout,
                            &answer);
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, timeout,
                            &answer);
    } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.get(), static_cast<DWORD>(within.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    ProgramEnd end{0, std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)};
    GetExitCodeProcess(process.get(), &end.exit_code);
    return end;
}

}  // namespace quorvi::gui_test
