#pragma once
// Threads of the probes: a check may start one per row (a thousand at once), so each gets a
// small stack (a probe needs a few kilobytes) and nobody joins it; the check run learns of its
// end from the finished count. They are counted, so that whoever ends a check can wait for the
// last of them before it lets go of what they use (the system's socket library).
#include <chrono>
#include <functional>

namespace quorvi {

// Runs `work` on a new detached thread; false when the system cannot start one.
bool start_worker_thread(std::function<void()> work);

// Waits up to `limit` until every thread started by start_worker_thread has ended, everything
// its work held released; false when some still run.
bool wait_for_worker_threads(std::chrono::milliseconds limit);

}  // namespace quorvi
