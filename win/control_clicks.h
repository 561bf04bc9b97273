#pragma once
// What a click on one of the main window's controls does.
#include "win/main_window.h"
#include "win/program_state.h"

namespace quorvi::win {

void handle_control_click(ControlId control, MainWindow& window, ProgramState& state);

}  // namespace quorvi::win
