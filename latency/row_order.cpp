#include "latency/row_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <tuple>

namespace quorvi {

namespace {

int rank(RowState state) {
    switch (state) {
        case RowState::Measured:
            return 0;
        case RowState::Normal:
            return 1;
        case RowState::Failed:
        case RowState::Measuring:
            break;
    }
    return 2;
}

// Only measured rows compare by delay; the figure of a "Normal" row is hidden from the user, so
// sorting by it would look random.
std::tuple<int, std::int32_t> sort_key(const RowResult& row) {
    std::int32_t delay = row.state == RowState::Measured ? row.ms.value_or(0) : 0;
    return {rank(row.state), delay};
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
