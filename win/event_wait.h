#pragma once
// Waits that keep the window responsive: the messages that arrive meanwhile are handled as the
// message loop would handle them.
#include <chrono>

namespace quorvi::win {

// Handles the messages waiting now. When the program was closed meanwhile (WM_QUIT), it ends
// here with the quit code, as the message loop would end it: the caller still holds state that
// belongs to the window that is gone.
void process_pending_events();

// Waits `duration` while the messages that arrive are handled.
void wait_processing_events(std::chrono::milliseconds duration);

}  // namespace quorvi::win
