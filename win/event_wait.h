#pragma once
// Waits that keep the window responsive: the messages that arrive meanwhile are handled as the
// message loop would handle them.
#include <chrono>

namespace quorvi::win {

// Handles the messages waiting now; false when the program was closed (WM_QUIT). The quit is
// posted again for the message loop, which ends the program once the caller has unwound: the
// caller still holds state that its own frames must let go of.
[[nodiscard]] bool process_pending_events();

// Waits `duration` while the messages that arrive are handled; false, at once, when the program
// was closed meanwhile.
[[nodiscard]] bool wait_processing_events(std::chrono::milliseconds duration);

}  // namespace quorvi::win
