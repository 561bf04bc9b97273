#pragma once
// What the address list's delay, loss and jitter columns show for a row, and the figures kept
// beside them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "latency/probe.h"
#include "latency/row_figures.h"

namespace quorvi {

enum class RowState {
    Measuring,    // the probe is running
    Measured,     // answered at least once; the median delay is shown
    Normal,       // answered while the figures are hidden (a reverse-proxy entry)
    Failed,       // no answer within the probe's limit to any sample
    NotMeasured,  // no sample could be sent: the system had no room for it
};

struct RowResult {
    RowState state = RowState::Measuring;
    // The median delay, kept for Measured and Normal rows, so ordering never reads display text.
    std::optional<double> ms;
    std::string text;                  // the delay column text
    std::vector<ProbeResult> samples;  // the samples sent, in the order they were taken
    // Samples never sent, and what the system had no room for; loss counts only the sent ones.
    std::size_t unsent = 0;
    std::optional<Shortage> shortage;
    double loss = 0;  // 0 to 1
    double jitter_ms = 0;
    // Answered faster than any address outside the local networks can be (shown rows only).
    bool local_answer = false;
};

// The column's texts in the interface language: while measuring, for a row that got no answer,
// for an answer whose figure is hidden and for a row none of whose samples could be sent; and the
// run's warnings when its answers are local or samples were not sent.
struct DelayTexts {
    std::string measuring;
    std::string failure;
    std::string normal;
    std::string local_answer_warning;
    std::string not_measured = {};
    // The run's warning when samples of some rows could not be sent, by what ran short; "{rows}"
    // stands for how many rows, "{limit}" for the descriptor limit.
    std::string sockets_limit_warning = {};
    std::string sockets_warning = {};
    std::string threads_warning = {};
};

class DelayColumn {
  public:
    // With `hide_figures`, an answer reads DelayTexts::normal instead of its delay.
    DelayColumn(DelayTexts texts, CheckMode mode, bool hide_figures);

    RowResult measuring() const;
    // The row of `address` after all its samples, every one of them sent.
    RowResult result(std::string_view address, std::span<const ProbeResult> samples) const;
    // The same when some samples may not have been sent.
    RowResult result(std::string_view address, std::span<const SampleOutcome> outcomes) const;
    // A row none of whose samples could be taken.
    RowResult failure(std::size_t samples) const;
    CheckMode mode() const { return mode_; }

  private:
    DelayTexts texts_;
    CheckMode mode_;
    bool hide_figures_;
};

// The figures as the columns and the command line show them, in whole milliseconds ("23") and
// whole percent ("25%"); empty where a row has nothing to show (measuring, hidden figures, and
// jitter without an answer).
std::string whole_milliseconds_text(double ms);
std::string loss_text(const RowResult& row);
std::string jitter_text(const RowResult& row);

// Whether the run's figures cannot be read as distances: at least half of the rows that show
// an answer were answered locally.
bool answered_locally(std::span<const RowResult> rows);

}  // namespace quorvi
