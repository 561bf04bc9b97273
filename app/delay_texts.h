#pragma once
// The delay column's texts for a check, from the interface texts.
#include "app/messages.h"
#include "latency/delay_column.h"
#include "latency/probe.h"

namespace quorvi {

DelayTexts delay_texts(const Messages& messages, CheckMode mode);

}  // namespace quorvi
