#pragma once
// The order of the address list after a check: fastest first.
#include <cstddef>
#include <span>
#include <vector>

#include "latency/delay_column.h"

namespace quorvi {

// Row indices in display order: measured rows by ascending delay (0 first), then "Normal" rows,
// then failed and unmeasured rows. Rows that tie keep their previous order.
std::vector<std::size_t> delay_order(std::span<const RowResult> rows);

}  // namespace quorvi
