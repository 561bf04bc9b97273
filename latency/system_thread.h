#pragma once
// The platform half of start_worker_thread: a detached thread with a small stack.
#include <functional>

namespace quorvi {

bool start_system_thread(std::function<void()> work);

}  // namespace quorvi
