#pragma once
// A check's cancellation: raised once by whoever ends the check early, seen by every thread of
// the run. A sleep until the next sample is due ends at once; waits on the system (connections,
// echo replies) look at it every kCancelLookStep.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorvi {

inline constexpr std::chrono::milliseconds kCancelLookStep{20};

class CheckCancel {
  public:
    using Clock = std::chrono::steady_clock;

    void raise();
    bool raised() const;
    // Sleeps until `until` unless raised first; true when raised.
    bool wait_until(Clock::time_point until) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool raised_ = false;
};

// How long a wait on the system may last before it looks at `cancel` again: `wanted`, or at
// most kCancelLookStep while a cancellation can come.
std::chrono::milliseconds cancellable_wait(std::chrono::milliseconds wanted,
                                           const CheckCancel* cancel);

}  // namespace quorvi
