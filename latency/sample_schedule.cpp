/*
 * Keeps one queue entry per row for that row's next sample, with the earliest due time on top.
 * Ties go to the lower sample number, then to the lower row.
 */
#include "latency/sample_schedule.h"

#include <algorithm>

namespace quorvi {

SampleSchedule::SampleSchedule(std::size_t rows, const Sampling& sampling, Clock::time_point begin)
    : sampling_(sampling), begin_(begin) {
    if (sampling_.count <= 0) {
        return;
    }
    for (std::size_t row = 0; row < rows; ++row) {
        due_.push({row, 0, begin});
    }
}

std::optional<SampleSchedule::Due> SampleSchedule::next() const {
    if (due_.empty()) {
        return std::nullopt;
    }
    return due_.top();
}

void SampleSchedule::started(Clock::time_point started) {
    // Must follow a next() that returned a sample, since the top entry is taken as the one
    // started.
    Due done = due_.top();
    due_.pop();
    int following = done.sample + 1;
    if (following < sampling_.count) {
        // With spacing 200ms and sample 0 started at begin+50ms, sample 1 is due at max(begin+200,
        // begin+250) = begin+250ms.
        due_.push({done.row, following,
                   std::max(begin_ + following * sampling_.spacing, started + sampling_.spacing)});
    }
}

}  // namespace quorvi
