#pragma once
// The Check button's run in the window: every address of the address list measured a few times
// by a check session, each row's figures written into the delay, loss and jitter columns as they
// come, then whether it serves the entry's names into the serves column, and the progress into
// the tips line, the window disabled until the last row, then the rows put in display order and
// the run's warnings added to the notice list: answers from this machine or its network, rows
// this system has no way to echo, and each row that does not serve the entry with why.
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/check_session.h"
#include "app/messages.h"
#include "win/list_view.h"

namespace quorvi::win {

class MainWindow;
struct ProgramState;

class CheckRun {
  public:
    CheckRun() = default;
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;
    ~CheckRun();

    // Disables the window and measures the addresses of its address list (column 0); the
    // results arrive on the window's thread through its messages. `progress_label` leads the
    // progress in the tips line ("Measuring... 12/40"); the warnings are in `language`.
    void start(MainWindow& window, CheckRequest request, std::string progress_label,
               Language language);

    // Cancels a run in progress and waits for its threads (within a sample's limit); nothing of
    // it reaches the window afterwards.
    void stop();
    // Cancels without waiting: the run winds down meanwhile, and stop() or the end waits.
    void cancel();

    // The last finished run's identity result for `row` of the address list, if that row still
    // holds `address`; null when the row was not tested or the figures were cleared.
    const IdentityResult* identity_of_row(int row, std::string_view address) const;
    // After a mode switch or a new entry the rows' results no longer hold.
    void forget_identities();

  private:
    // What the session's threads hand over and the window's thread shows. Messages already
    // posted refer to it weakly, so that a run that has gone is never touched.
    struct Results;

    std::shared_ptr<Results> results_;
    // Last, so that it goes first: its end stops every callback into the results.
    std::unique_ptr<CheckSession> session_;
};

// The Check button: measures the shown entry's addresses in the program's check mode, or says
// that no entry is shown.
void check_addresses(MainWindow& window, ProgramState& state);

// After a mode switch the figures shown are the other mode's: empties the delay, loss, jitter
// and serves cells, takes the run's warnings out of the notice list and forgets the identity
// results of `run`.
void clear_check_figures(MainWindow& window, CheckRun& run);

// Whether a notice list row is a check's warning rather than a domain.
bool is_check_warning(std::string_view notice);

// Before applying `row` of the address list: a row that the last check found not serving the
// entry's names, or that got no answer, or only local ones, asks the user (Yes/No); true when
// the row may be applied.
bool confirm_apply_of_row(MainWindow& window, const ProgramState& state, int row);

}  // namespace quorvi::win
