#pragma once
// The check run: every address measured at once, the probe's connections or echo requests
// all in flight together, each address several times.
#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "latency/delay_column.h"
#include "latency/probe.h"

namespace quorvi {

struct CheckRunHooks {
    // Called for every row first with the measuring text (on the thread that runs the check) and
    // then, once all its samples are in, with its result (on one of the probe's threads, several
    // at once). One thread may
    // report many rows, so this must not block: the GUI posts the cell write to its own thread.
    std::function<void(std::size_t row, const RowResult& result)> on_row;

    // Called on the thread that runs the check, about every `wait_step`, until every row has
    // finished: the GUI processes its window messages here, the command line draws progress.
    std::function<void(std::size_t finished, std::size_t total)> on_wait;
    std::chrono::milliseconds wait_step{5};
};

// Measures every address `sampling.count` times with `probe` and returns the rows' results in
// row order. Any number of rows is measured; a sample the system had no room to send is kept
// apart from the lost ones (RowResult::unsent), and a row none of whose samples went out is
// NotMeasured.
std::vector<RowResult> run_check(std::span<const std::string> addresses, const Probe& probe,
                                 const DelayColumn& column, const Sampling& sampling,
                                 const CheckRunHooks& hooks = {});

}  // namespace quorvi
