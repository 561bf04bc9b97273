/*
 * Keeps the flag under a mutex with a condition variable: raise sets it and wakes every waiter, so
 * a pending wait_until returns at once.
 */
#include "latency/check_cancel.h"

#include <algorithm>

namespace quorvi {

void CheckCancel::raise() {
    std::lock_guard<std::mutex> lock(mutex_);
    raised_ = true;
    changed_.notify_all();
}

bool CheckCancel::raised() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return raised_;
}

bool CheckCancel::wait_until(Clock::time_point until) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate also catches a raise that came before the wait began and ignores spurious
    // wakeups.
    return changed_.wait_until(lock, until, [this] { return raised_; });
}

std::chrono::milliseconds cancellable_wait(std::chrono::milliseconds wanted,
                                           const CheckCancel* cancel) {
    // Without a cancellation to watch, the whole wait is allowed.
    return cancel ? std::min(wanted, kCancelLookStep) : wanted;
}

}  // namespace quorvi
