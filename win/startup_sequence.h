#pragma once
// What turns the empty main window into a working one: icon buttons, language, location
// database, catalogue, interface texts, announcement, country list, caption and the first
// notices.
#include "app/catalogue_loading.h"
#include "win/main_window.h"
#include "win/program_state.h"

namespace quorvi::win {

// False when the program must end (after the user confirmed the message saying why).
bool run_startup_sequence(MainWindow& window, const CatalogueSources& sources, ProgramState& state);

}  // namespace quorvi::win
