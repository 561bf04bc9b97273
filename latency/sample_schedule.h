#pragma once
// The order in which one thread starts every sample of a check: each sample when it is due, all
// rows' k-th samples due together, one row's samples at least the spacing apart however late
// the thread got to the previous one.
#include <chrono>
#include <cstddef>
#include <optional>
#include <queue>
#include <vector>

#include "latency/probe.h"

namespace quorvi {

class SampleSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    struct Due {
        std::size_t row;
        int sample;
        Clock::time_point at;
    };

    // The first samples of every row are due at `begin`.
    SampleSchedule(std::size_t rows, const Sampling& sampling, Clock::time_point begin);

    // The next sample to start, or nothing when every sample has been started.
    std::optional<Due> next() const;

    // The next sample was started at `started` (or given up then): its row's following sample
    // becomes due `spacing` later, and not before the moment all rows' samples are due.
    void started(Clock::time_point started);

  private:
    struct Later {
        bool operator()(const Due& a, const Due& b) const {
            if (a.at != b.at) {
                return a.at > b.at;
            }
            return a.sample != b.sample ? a.sample > b.sample : a.row > b.row;
        }
    };

    Sampling sampling_;
    Clock::time_point begin_;
    std::priority_queue<Due, std::vector<Due>, Later> due_;
};

}  // namespace quorvi
