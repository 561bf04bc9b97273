#pragma once
// The Check button's run in the window: every address of the address list measured at once by
// a check session, each result written into the delay column as it comes, the window disabled
// until the last one, then the rows ordered fastest first.
#include <windows.h>

#include <memory>

#include "app/check_session.h"
#include "win/list_view.h"

namespace quorvi::win {

class CheckRun {
  public:
    CheckRun() = default;
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;
    ~CheckRun();

    // Disables `window` and measures the addresses of `list` (its column 0); the results arrive
    // on the window's thread through its messages.
    void start(HWND window, ListView list, CheckRequest request);

  private:
    // What the session's threads hand over and the window's thread shows. Messages already
    // posted refer to it weakly, so that a run that has gone is never touched.
    struct Results;

    std::shared_ptr<Results> results_;
    // Last, so that it goes first: its end stops every callback into the results.
    std::unique_ptr<CheckSession> session_;
};

struct ProgramState;
class MainWindow;

// The Check button: measures the shown entry's addresses in the program's check mode, or says
// that no entry is shown.
void check_addresses(MainWindow& window, ProgramState& state);

}  // namespace quorvi::win
