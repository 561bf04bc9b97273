/*
 * Builds the front ends' group menu by handing the catalogue to build_group_menu unchanged.
 */
#include "app/group_menu_view.h"

namespace quorvi {

std::vector<MenuItem> group_menu_view(const KeyValueReader& catalogue, Language language) {
    return build_group_menu(catalogue, language);
}

}  // namespace quorvi
