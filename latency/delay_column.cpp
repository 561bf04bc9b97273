#include "latency/delay_column.h"

namespace quorvi {

DelayColumn::DelayColumn(DelayTexts texts, CheckMode mode, bool hide_figures)
    : texts_(std::move(texts)), mode_(mode), hide_figures_(hide_figures) {}

RowResult DelayColumn::result(ProbeResult ms) const {
    if (!ms) {
        return {RowState::Failed, std::nullopt, texts_.failure};
    }
    if (hide_figures_) {
        return {RowState::Normal, ms, texts_.normal};
    }
    return {RowState::Measured, ms, std::to_string(*ms)};
}

}  // namespace quorvi
