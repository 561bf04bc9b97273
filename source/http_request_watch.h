#pragma once
// The limits on a whole transfer, which the time-outs of single waits cannot give: a server that
// sends a byte now and then resets every wait and would otherwise hold a request for ever.
#include <chrono>
#include <cstdint>

namespace quorvi {

struct TransferLimits {
    // From sending until the last byte of the body.
    std::chrono::milliseconds deadline{30000};
    // Once the body has begun, fewer than this many bytes in any period ends the transfer; zero
    // bytes or a zero period turns the limit off.
    std::uint64_t low_speed_bytes = 1024;
    std::chrono::milliseconds low_speed_period{10000};
};

enum class TransferVerdict { Going, PastDeadline, TooSlow };

// Judges one transfer against its limits from what the platform's client has received so far.
// The low-speed periods follow each other back to back, so a stall shows within two periods.
class TransferWatch {
  public:
    using Clock = std::chrono::steady_clock;

    TransferWatch(const TransferLimits& limits, Clock::time_point start);

    // The head of the answer has come: the body's pace counts from here.
    void body_begins(Clock::time_point now);
    TransferVerdict judge(Clock::time_point now, std::uint64_t body_bytes);
    // The longest wait before the next judgement could end the transfer, at least 1 ms.
    std::chrono::milliseconds longest_wait(Clock::time_point now) const;
    // What is left until the deadline, rounded up; zero once it has passed.
    std::chrono::milliseconds time_left(Clock::time_point now) const;

  private:
    TransferLimits limits_;
    Clock::time_point deadline_;
    bool body_began_ = false;
    Clock::time_point period_start_;
    std::uint64_t period_start_bytes_ = 0;

    bool low_speed_watched() const;
};

}  // namespace quorvi
