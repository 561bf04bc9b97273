#pragma once
// The order of the address list after a check with the identity test: of the rows that
// answered, those that serve the entry first.
#include <cstddef>
#include <span>
#include <vector>

#include "identity/identity_result.h"
#include "latency/delay_column.h"

namespace quorvi {

// Row indices in display order. Measured rows answered from afar come first in three tiers:
// those whose verdict serves (verdict_serves), then Partial, then every other verdict; each tier
// in delay_order. Locally answered, "Normal", failed and unmeasured rows follow as delay_order
// puts them. Rows that tie keep their previous order. `identities` is in row order; a row
// without one counts as NotChecked.
std::vector<std::size_t> check_order(std::span<const RowResult> rows,
                                     std::span<const IdentityResult> identities);

}  // namespace quorvi
