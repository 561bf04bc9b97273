#pragma once
// The user-interface thread's message loop.
namespace quorvi::win {

// Runs until WM_QUIT; its exit code.
int run_message_loop();

}  // namespace quorvi::win
