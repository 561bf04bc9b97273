#pragma once
// How many names a message lists: a box taller than the screen hides its own buttons, so a long
// list shows its first names and a count of the rest, and the full list goes where it can scroll.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "text/language.h"

namespace quorvi {

inline constexpr std::size_t kListedNamesMax = 10;

// The first kListedNamesMax of `lines`, then "and K more" when some were left out.
std::vector<std::string> capped_list(std::span<const std::string> lines, Language language);

}  // namespace quorvi
