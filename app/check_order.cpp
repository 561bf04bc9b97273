#include "app/check_order.h"

#include <algorithm>

#include "latency/row_order.h"

namespace quorvi {

namespace {

// The verdict decides only among the rows whose figures rank them: a row answered locally or
// hidden as "Normal" says nothing of distance, so serving it first would hide that.
enum class Tier { Serves, Partial, DoesNotServe, AsDelayOrder };

Tier tier(const RowResult& row, IdentityVerdict verdict) {
    if (row.state != RowState::Measured || row.local_answer) {
        return Tier::AsDelayOrder;
    }
    if (verdict_serves(verdict)) {
        return Tier::Serves;
    }
    return verdict == IdentityVerdict::Partial ? Tier::Partial : Tier::DoesNotServe;
}

}  // namespace

std::vector<std::size_t> check_order(std::span<const RowResult> rows,
                                     std::span<const IdentityResult> identities) {
    // delay_order puts every measured row answered from afar before the others, so sorting its
    // order stably by tier keeps the delay order within each tier and after them.
    std::vector<std::size_t> order = delay_order(rows);
    auto verdict = [&](std::size_t row) {
        return row < identities.size() ? identities[row].verdict : IdentityVerdict::NotChecked;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return tier(rows[a], verdict(a)) < tier(rows[b], verdict(b));
    });
    return order;
}

}  // namespace quorvi
