#pragma once
// The user-interface thread's message loop, and the pass over waiting messages that lets the
// window repaint while the thread is busy.
namespace quorvi::win {

// Runs until WM_QUIT; its exit code.
int run_message_loop();

// Handles the messages that are waiting, once. A WM_QUIT met here is posted again so that the
// message loop still ends.
void process_pending_messages();

}  // namespace quorvi::win
