#pragma once
// Threads of the probes: a check may start one per row (a thousand at once), so each gets a
// small stack (a probe needs a few kilobytes) and nobody joins it; the check run learns of its
// end from the finished count.
#include <functional>

namespace quorvi {

// Runs `work` on a new detached thread; false when the system cannot start one.
bool start_worker_thread(std::function<void()> work);

}  // namespace quorvi
