/*
 * Turns a row's probe samples into what the delay, loss and jitter columns show. The overload
 * taking outcomes separates sent samples from unsent ones and hands the sent ones to the overload
 * taking plain results. That overload takes its figures from row_figures and chooses Failed,
 * Normal or Measured. The free functions format those figures and judge the run as a whole.
 */
#include "latency/delay_column.h"

#include <cmath>

namespace quorvi {

DelayColumn::DelayColumn(DelayTexts texts, CheckMode mode, bool hide_figures)
    : texts_(std::move(texts)), mode_(mode), hide_figures_(hide_figures) {}

RowResult DelayColumn::measuring() const {
    RowResult row;
    row.text = texts_.measuring;
    return row;
}

RowResult DelayColumn::result(std::string_view address,
                              std::span<const ProbeResult> samples) const {
    RowFigures figures = row_figures(samples);
    RowResult row;
    row.samples.assign(samples.begin(), samples.end());
    row.loss = figures.loss;
    row.ms = figures.median_ms;
    row.jitter_ms = figures.jitter_ms;
    // No median means no sample answered, so the row reads Failed; loss and jitter are still
    // copied from the figures above.
    if (!figures.median_ms) {
        row.state = RowState::Failed;
        row.text = texts_.failure;
    } else if (hide_figures_) {
        row.state = RowState::Normal;
        row.text = texts_.normal;
    } else {
        row.state = RowState::Measured;
        row.text = whole_milliseconds_text(*figures.median_ms);
        row.local_answer = is_local_answer(address, figures);
    }
    return row;
}

RowResult DelayColumn::result(std::string_view address,
                              std::span<const SampleOutcome> outcomes) const {
    std::vector<ProbeResult> sent;
    std::size_t unsent = 0;
    std::optional<Shortage> shortage;
    for (const SampleOutcome& outcome : outcomes) {
        if (outcome.shortage) {
            ++unsent;
            // value_or keeps the shortage already stored, so the row reports the first unsent
            // sample's shortage.
            shortage = shortage.value_or(*outcome.shortage);
        } else {
            sent.push_back(outcome.result);
        }
    }
    RowResult row;
    // Only a row with every sample unsent reads NotMeasured; a mixed row is judged on its sent
    // samples alone, so unsent ones never count as loss.
    if (sent.empty() && unsent > 0) {
        row.state = RowState::NotMeasured;
        row.text = texts_.not_measured;
    } else {
        row = result(address, sent);
    }
    row.unsent = unsent;
    row.shortage = shortage;
    return row;
}

RowResult DelayColumn::failure(std::size_t samples) const {
    std::vector<ProbeResult> none(samples);
    return result("", none);
}

std::string whole_milliseconds_text(double ms) {
    return std::to_string(std::lround(ms));
}

std::string loss_text(const RowResult& row) {
    if (row.state != RowState::Measured && row.state != RowState::Failed) {
        return {};
    }
    // Loss 0.25 gives "25%"; one lost of three gives 33.33, rounded to "33%".
    return std::to_string(std::lround(row.loss * 100)) + "%";
}

std::string jitter_text(const RowResult& row) {
    if (row.state != RowState::Measured) {
        return {};
    }
    return whole_milliseconds_text(row.jitter_ms) + " ms";
}

bool answered_locally(std::span<const RowResult> rows) {
    std::size_t answering = 0;
    std::size_t local = 0;
    for (const RowResult& row : rows) {
        if (row.state == RowState::Measured) {
            ++answering;
            local += row.local_answer;
        }
    }
    // Integer form of "at least half": with 3 rows answering, 2 local gives 4 >= 3 (true) and 1
    // local gives 2 >= 3 (false).
    return answering > 0 && 2 * local >= answering;
}

}  // namespace quorvi
