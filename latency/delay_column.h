#pragma once
// What the address list's delay column shows for a row, and the number kept beside it.
#include <optional>
#include <string>
#include <string_view>

#include "latency/probe.h"

namespace quorvi {

enum class RowState {
    Measuring,  // the probe is running
    Measured,   // answered; the delay is shown
    Normal,     // answered while the figures are hidden (a reverse-proxy entry)
    Failed,     // no answer within the probe's limit
};

struct RowResult {
    RowState state = RowState::Measuring;
    ProbeResult ms;    // kept for Measured and Normal rows, so ordering never reads display text
    std::string text;  // the delay column text
};

// The column's texts in the interface language: while measuring, for a row that got no answer,
// and for an answer whose figure is hidden.
struct DelayTexts {
    std::string measuring;
    std::string failure;
    std::string normal;
};

class DelayColumn {
  public:
    // With `hide_figures`, an answer reads DelayTexts::normal instead of its delay.
    DelayColumn(DelayTexts texts, CheckMode mode, bool hide_figures);

    RowResult measuring() const { return {RowState::Measuring, std::nullopt, texts_.measuring}; }
    RowResult result(ProbeResult ms) const;
    CheckMode mode() const { return mode_; }

  private:
    DelayTexts texts_;
    CheckMode mode_;
    bool hide_figures_;
};

}  // namespace quorvi
