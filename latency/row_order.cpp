#include "latency/row_order.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace quorvi {

namespace {

// Within the answered rows, those without loss come first because their loss, 0, is the least.
enum class Rank { Answered, LocalAnswer, Normal, NoAnswer, NotMeasured };

Rank rank(const RowResult& row) {
    switch (row.state) {
        case RowState::Measured:
            return row.local_answer ? Rank::LocalAnswer : Rank::Answered;
        case RowState::Normal:
            return Rank::Normal;
        case RowState::NotMeasured:
            return Rank::NotMeasured;
        case RowState::Failed:
        case RowState::Measuring:
            break;
    }
    return Rank::NoAnswer;
}

// Only measured rows compare by loss and delay; the figures of a "Normal" row are hidden from
// the user, so sorting by them would look random.
std::tuple<Rank, double, double> sort_key(const RowResult& row) {
    Rank row_rank = rank(row);
    bool shown = row.state == RowState::Measured;
    return {row_rank, shown ? row.loss : 0.0, shown ? row.ms.value_or(0) : 0.0};
}

}  // namespace

std::vector<std::size_t> delay_order(std::span<const RowResult> rows) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sort_key(rows[a]) < sort_key(rows[b]);
    });
    return order;
}

}  // namespace quorvi
