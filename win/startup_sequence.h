#pragma once
// What turns the empty main window into a working one: language, location database, catalogue,
// interface texts, group menu, announcement, country list, caption, advert and the first notices.
#include <string_view>

#include "win/command_line.h"
#include "win/main_window.h"
#include "win/program_state.h"
#include "win/window_group_menu.h"

namespace quorvi::win {

// False when the program must end: after the user confirmed the message saying why, or when it
// was closed meanwhile. The downloads run on a worker thread while the window goes on
// processing its messages, taking no input.
bool run_startup_sequence(MainWindow& window, const ProgramOptions& options,
                          std::string_view default_advert, ProgramState& state,
                          WindowGroupMenu& group_menu);

}  // namespace quorvi::win
