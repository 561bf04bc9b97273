/*
 * Runs a probe's measure on one thread per sample, keeping each row's samples in order and at
 * least the spacing apart. RowStarts, one per row, counts how many of the row's samples have
 * started and when the latest one did. Each thread waits on it for its turn, marks its own start,
 * measures and reports. The per-row state and the callback live in shared pointers because the
 * threads outlive start_all.
 */
#include "latency/probe.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "latency/worker_thread.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

// The start of one row's latest sample, so that its next one keeps its distance.
class RowStarts {
  public:
    // Waits until sample `sample - 1` has started, then until `due` and `spacing` after it;
    // false when the check was cancelled meanwhile.
    bool wait_turn(int sample, Clock::time_point due, std::chrono::milliseconds spacing,
                   const CheckCancel* cancel) {
        Clock::time_point previous;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // started_ counts marks, so sample 2 proceeds once samples 0 and 1 have both marked.
            turned_.wait(lock, [&] { return started_ >= sample; });
            previous = last_start_;
        }
        // With due at begin+400ms, spacing 200ms and the previous start at begin+350ms, the sample
        // waits until begin+550ms.
        Clock::time_point at = sample == 0 ? due : std::max(due, previous + spacing);
        if (cancel) {
            return !cancel->wait_until(at);
        }
        std::this_thread::sleep_until(at);
        return true;
    }

    void mark_started(Clock::time_point at) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++started_;
        last_start_ = at;
        turned_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable turned_;
    int started_ = 0;
    Clock::time_point last_start_;
};

}  // namespace

void Probe::start_all(std::span<const std::string> addresses, const Sampling& sampling,
                      SampleSettled settled) const {
    auto shared_settled = std::make_shared<const SampleSettled>(std::move(settled));
    auto starts = std::make_shared<std::vector<RowStarts>>(addresses.size());
    Clock::time_point begin = Clock::now();
    for (int sample = 0; sample < sampling.count; ++sample) {
        Clock::time_point due = begin + sample * sampling.spacing;
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            // The thread keeps only a reference, so the address strings must outlive every report.
            const std::string& address = addresses[row];
            bool started =
                start_worker_thread([this, shared_settled, starts, &address, row, sample, due,
                                     spacing = sampling.spacing, cancel = sampling.cancel] {
                    RowStarts& row_starts = (*starts)[row];
                    bool turn = row_starts.wait_turn(sample, due, spacing, cancel.get());
                    // The start is marked even after a cancel, so the row's later samples are not
                    // left waiting forever.
                    row_starts.mark_started(Clock::now());
                    // A sample must be reported whatever happens, or the check would wait for
                    // it forever.
                    ProbeResult result;
                    try {
                        if (turn) {
                            result = measure(address);
                        }
                    } catch (const std::exception&) {
                        // A measure that throws counts as a sample without an answer.
                        result = std::nullopt;
                    }
                    (*shared_settled)(row, sample, result);
                });
            // The unsent sample still marks its start, so the row's next samples get their turn.
            if (!started) {
                (*starts)[row].mark_started(Clock::now());
                (*shared_settled)(row, sample, SampleOutcome::unsent(Shortage::Threads));
            }
        }
    }
}

}  // namespace quorvi
