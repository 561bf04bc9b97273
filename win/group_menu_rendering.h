#pragma once
// The group menu's model turned into Win32 menu items.
#include <windows.h>

#include <array>
#include <vector>

#include "app/group_menu_view.h"
#include "win/menu.h"
#include "win/menu_pictures.h"

namespace quorvi::win {

// The keys of the program's own pictures, indexed by BuiltInPicture (None gives 0).
using BuiltInPictureKeys = std::array<MenuPictureKey, 4>;

// Empties `menu`, then appends the model's items top to bottom: groups as sub-menus with their
// entries, separators with their command ids, and the fixed commands. Appending keeps the work
// in step with the number of items; putting each at the top, as the order was first made, would
// move every item below it each time. Pictures of `picture_size` go into `pictures`.
void render_group_menu(Menu menu, const std::vector<MenuItem>& items, MenuPictures& pictures,
                       SIZE picture_size, const BuiltInPictureKeys& built_in_pictures);

}  // namespace quorvi::win
