#pragma once
// The order of the address list after a check: the rows a user can rely on first.
#include <cstddef>
#include <span>
#include <vector>

#include "latency/delay_column.h"

namespace quorvi {

// Row indices in display order: measured rows without loss by ascending median delay; then
// measured rows with loss, by loss and then median; then rows answered locally (whose figures
// say nothing of distance), likewise; then "Normal" rows; then failed and unmeasured rows. Rows
// that tie keep their previous order.
std::vector<std::size_t> delay_order(std::span<const RowResult> rows);

}  // namespace quorvi
