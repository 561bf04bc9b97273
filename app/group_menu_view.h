#pragma once
// The group menu as the front ends show it: the catalogue's groups with their entries in the
// interface language, then the fixed commands (groups/command_ids.h).
#include <vector>

#include "groups/command_ids.h"
#include "groups/group_menu.h"

namespace quorvi {

std::vector<MenuItem> group_menu_view(const KeyValueReader& catalogue, Language language);

}  // namespace quorvi
