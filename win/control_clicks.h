#pragma once
// What a click on one of the main window's controls does.
#include "win/main_window_layout.h"
#include "win/program_state.h"

namespace quorvi::win {

void handle_control_click(ControlId control, const ProgramState& state);

}  // namespace quorvi::win
