#pragma once
// An entry as text: caption, tips, check port, one line per address row, then the domain list.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/entry_view.h"

namespace quorvi::cli {

void print_entry_text(std::ostream& out, const EntryView& entry, std::int32_t port,
                      const std::vector<std::string>& row_lines);

}  // namespace quorvi::cli
