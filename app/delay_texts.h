#pragma once
// The delay column's texts for a check, from the catalogue's interface texts.
#include "latency/delay_column.h"
#include "latency/probe.h"
#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

DelayTexts delay_texts(const KeyValueReader& catalogue, Language language, CheckMode mode);

}  // namespace quorvi
