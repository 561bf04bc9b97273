#include <windows.h>

#include <memory>

#include "latency/system_thread.h"
#include "support/unique_handle_win32.h"

namespace quorvi {

namespace {

constexpr SIZE_T kStackReservation = 256 * 1024;

DWORD WINAPI run_work(LPVOID parameter) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    (*work)();
    return 0;
}

}  // namespace

bool start_system_thread(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    UniqueHandle thread(CreateThread(nullptr, kStackReservation, run_work, owned.get(),
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) {
        return false;
    }
    owned.release();  // the thread owns it now
    return true;      // the handle closes here; the thread runs on, detached
}

}  // namespace quorvi
