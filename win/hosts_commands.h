#pragma once
// The Apply, Clean and Edit hosts buttons: their checks and messages around the application
// layer's hosts actions.
#include <string>
#include <vector>

#include "app/pins.h"
#include "win/main_window.h"
#include "win/program_state.h"

namespace quorvi::win {

// Pins the shown entry's domain names to the address list's selected address.
void apply_selected_address(MainWindow& window, const ProgramState& state);
// Takes the shown entry's domain names out of the hosts file.
void clean_shown_entry(MainWindow& window, const ProgramState& state);
// Applies a recorded pin once more, as Apply would, with the address it recorded, to `names`
// (reapplied_names).
void apply_pin_again(MainWindow& window, const ProgramState& state, const Pin& pin,
                     const std::vector<std::string>& names);
// Opens the hosts file in Notepad.
void edit_hosts(const ProgramState& state);

}  // namespace quorvi::win
