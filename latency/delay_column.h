#pragma once
// What the address list's delay column shows for a row, and the number kept beside it.
#include <optional>
#include <string>
#include <string_view>

#include "app/language.h"
#include "latency/probe.h"
#include "source/keyvalue_reader.h"

namespace quorvi {

enum class RowState {
    Measuring,  // the probe is running
    Measured,   // answered; the delay is shown
    Normal,     // answered while a reverse-proxy entry is shown; the delay is hidden
    Failed,     // no answer within the probe's limit
};

struct RowResult {
    RowState state = RowState::Measuring;
    ProbeResult ms;    // kept for Measured and Normal rows, so ordering never reads display text
    std::string text;  // the delay column text
};

// The captions of the "Reverse proxy" group's entries; while one is shown an answer reads
// "Normal" instead of a figure.
bool is_reverse_proxy_caption(std::string_view caption);

class DelayColumn {
  public:
    // Texts from the catalogue's interface texts in `language`.
    DelayColumn(const KeyValueReader& catalogue, Language language, CheckMode mode,
                bool reverse_proxy);

    RowResult measuring() const { return {RowState::Measuring, std::nullopt, measuring_text_}; }
    RowResult result(ProbeResult ms) const;
    CheckMode mode() const { return mode_; }

  private:
    CheckMode mode_;
    bool reverse_proxy_;
    std::string measuring_text_;
    std::string failure_text_;
    std::string normal_text_;
};

}  // namespace quorvi
