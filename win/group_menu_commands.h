#pragma once
// What choosing an item of the group menu does, in this order: copy hosts (once an address is
// selected), the mode switch, exit, minimize, and for every id, the fixed ones included, the
// entry search, which shows the entry that has the id.
#include <cstdint>

#include "app/messages.h"
#include "win/main_window.h"
#include "win/program_state.h"

namespace quorvi::win {

class GroupMenuCommands {
  public:
    GroupMenuCommands(MainWindow& window, ProgramState& state) : window_(window), state_(state) {}

    // A command that comes while an entry's rows are still filling is ignored: the window takes
    // no input then, so only another program could have sent it, and it would mix two entries'
    // rows.
    void run(std::int32_t command_id);

  private:
    Messages messages() const;
    // False when no address is selected (the user is told so).
    bool copy_hosts();
    void switch_check_mode();
    void search_entry(std::int32_t command_id);
    // Ends the program with exit code 0: the window goes, and with it the message loop.
    void close_program();

    MainWindow& window_;
    ProgramState& state_;
    bool showing_entry_ = false;
};

}  // namespace quorvi::win
