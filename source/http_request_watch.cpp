/*
 * Judges one transfer against a deadline fixed at construction and, once body_begins has been
 * called, against a minimum number of body bytes per low-speed period. The caller passes judge the
 * running byte count of the body. Each period that reached the minimum starts the next period from
 * that moment and that count. longest_wait and time_left tell the caller how long it may block
 * before it must judge again.
 */
#include "source/http_request_watch.h"

#include <algorithm>

namespace quorvi {

TransferWatch::TransferWatch(const TransferLimits& limits, Clock::time_point start)
    : limits_(limits), deadline_(start + limits.deadline), period_start_(start) {}

bool TransferWatch::low_speed_watched() const {
    // Zero bytes or a zero period switches this check off, and so does a body that has not begun.
    return body_began_ && limits_.low_speed_bytes > 0 && limits_.low_speed_period.count() > 0;
}

void TransferWatch::body_begins(Clock::time_point now) {
    // Only the first call counts, so calling it again does not restart the current period.
    if (!body_began_) {
        body_began_ = true;
        period_start_ = now;
        period_start_bytes_ = 0;
    }
}

TransferVerdict TransferWatch::judge(Clock::time_point now, std::uint64_t body_bytes) {
    // The deadline is checked first, so a transfer that is both late and slow reports
    // PastDeadline.
    if (now >= deadline_) {
        return TransferVerdict::PastDeadline;
    }
    if (low_speed_watched() && now - period_start_ >= limits_.low_speed_period) {
        // With 1024 bytes per 10000 ms, 800 bytes after 10 s gives TooSlow. 2000 bytes starts the
        // next period at now, counting from 2000.
        if (body_bytes - period_start_bytes_ < limits_.low_speed_bytes) {
            return TransferVerdict::TooSlow;
        }
        period_start_ = now;
        period_start_bytes_ = body_bytes;
    }
    return TransferVerdict::Going;
}

std::chrono::milliseconds TransferWatch::longest_wait(Clock::time_point now) const {
    Clock::time_point next = deadline_;
    if (low_speed_watched()) {
        next = std::min(next, period_start_ + limits_.low_speed_period);
    }
    // A point already passed gives 1 ms rather than zero or a negative wait.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(next - now),
                    std::chrono::milliseconds(1));
}

std::chrono::milliseconds TransferWatch::time_left(Clock::time_point now) const {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now),
                    std::chrono::milliseconds(0));
}

}  // namespace quorvi
