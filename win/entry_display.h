#pragma once
// Showing a chosen entry in the main window: the address list with its location column, the
// notice list with the domain list, the caption and the tips.
#include <windows.h>

#include "app/entry_view.h"
#include "app/messages.h"
#include "win/main_window.h"
#include "win/window_input_pause.h"

namespace quorvi::win {

// What shows as soon as an entry was chosen, before its line is known to be whole: "Tips" on the
// tips box and the loading row in the notice list.
void begin_entry_display(MainWindow& window, const Messages& messages);

// Sets the caption and the tips, fills the address list one row at a time, each with its
// location (none without a database), while the notice list counts the rows and the window
// keeps repainting, then shows the domain list in the notice list.
void show_entry(MainWindow& window, EntryView view, const LocationDatabase* locations,
                const Messages& messages);

}  // namespace quorvi::win
