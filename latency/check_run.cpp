#include "latency/check_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "latency/socket_capacity.h"

namespace quorvi {

namespace {

// What the probe's threads share with the waiting thread. They are not joined, so each holds
// the state until its last step.
class RunState {
  public:
    RunState(std::size_t rows, int samples, const CheckRunHooks& hooks)
        : results_(rows),
          samples_(rows,
                   std::vector<SampleOutcome>(static_cast<std::size_t>(samples), std::nullopt)),
          missing_(rows, samples),
          total_(rows),
          hooks_(hooks) {}

    void report(std::size_t row, RowResult result) {
        if (hooks_.on_row) {
            hooks_.on_row(row, result);
        }
        results_[row] = std::move(result);
    }

    // Keeps one sample; true when it was the row's last.
    bool keep(std::size_t row, int sample, const SampleOutcome& outcome) {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_[row][static_cast<std::size_t>(sample)] = outcome;
        return --missing_[row] == 0;
    }

    // The row's samples once all are in: no probe thread writes them any more.
    const std::vector<SampleOutcome>& samples(std::size_t row) const { return samples_[row]; }

    // Exactly once per row, after its result is in place.
    void finish() {
        if (finished_.fetch_add(1) + 1 == total_) {
            std::lock_guard<std::mutex> lock(mutex_);
            all_finished_.notify_all();
        }
    }

    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            std::size_t finished = finished_.load();
            if (finished == total_) {
                return;
            }
            if (hooks_.on_wait) {
                lock.unlock();
                hooks_.on_wait(finished, total_);
                lock.lock();
            }
            all_finished_.wait_for(lock, hooks_.wait_step,
                                   [&] { return finished_.load() == total_; });
        }
    }

    std::vector<RowResult> take_results() { return std::move(results_); }

  private:
    std::vector<RowResult> results_;
    std::vector<std::vector<SampleOutcome>> samples_;
    std::vector<int> missing_;  // samples still out, per row
    const std::size_t total_;   // results_ is moved out while the last rows still count
    const CheckRunHooks& hooks_;
    std::atomic<std::size_t> finished_{0};
    std::mutex mutex_;
    std::condition_variable all_finished_;
};

}  // namespace

std::vector<RowResult> run_check(std::span<const std::string> addresses, const Probe& probe,
                                 const DelayColumn& column, const Sampling& requested,
                                 const CheckRunHooks& hooks) {
    Sampling sampling = requested;
    sampling.count = std::clamp(sampling.count, 1, kMaxSamples);
    // A sample that still finds no socket free waits for one, or is reported unsent.
    raise_descriptor_limit();
    auto state = std::make_shared<RunState>(addresses.size(), sampling.count, hooks);
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        state->report(row, column.measuring());
    }
    // Probe, column and addresses outlive their use: the run does not return before every row
    // has finished.
    probe.start_all(
        addresses, sampling,
        [state, &column, addresses](std::size_t row, int sample, SampleOutcome outcome) {
            if (state->keep(row, sample, outcome)) {
                state->report(row, column.result(addresses[row], state->samples(row)));
                state->finish();
            }
        });
    state->wait();
    return state->take_results();
}

}  // namespace quorvi
