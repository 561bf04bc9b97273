/*
 * Rebuilds a Win32 menu from the group menu model. The old items are removed, the picture column
 * is turned on, and each model item is appended in order. Group pictures are registered in the
 * shared MenuPictures store, and fixed commands take their keys from the built-in table.
 */
#include "win/group_menu_rendering.h"

#include <optional>
#include <string_view>

namespace quorvi::win {

namespace {

// The position given to every insert call below, so each item goes after the last one.
constexpr int kAtTheEnd = -1;

std::string_view as_text(const Bytes& bytes) {
    // Views the picture bytes as text without copying them; the view lives only as long as
    // group.picture.
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void render_group(Menu menu, const MenuItem& group, MenuPictures& pictures, SIZE picture_size) {
    // The group item and all its entries show the group's one picture.
    MenuPictureKey picture = pictures.add(as_text(group.picture), picture_size);
    std::optional<Menu> entries = menu.insert_submenu(kAtTheEnd, group.caption, picture);
    // If the sub-menu could not be made, its entries are skipped rather than added to the top
    // menu.
    if (!entries) {
        return;
    }
    for (const MenuEntryItem& entry : group.entries) {
        entries->insert_item(kAtTheEnd, entry.caption, static_cast<UINT>(entry.command_id),
                             picture);
    }
}

}  // namespace

void render_group_menu(Menu menu, const std::vector<MenuItem>& items, MenuPictures& pictures,
                       SIZE picture_size, const BuiltInPictureKeys& built_in_pictures) {
    menu.delete_all_items();
    menu.use_picture_column();
    for (const MenuItem& item : items) {
        switch (item.kind) {
            case MenuItem::Kind::Group:
                render_group(menu, item, pictures, picture_size);
                break;
            case MenuItem::Kind::Separator:
                menu.append_text_item({}, static_cast<UINT>(item.command_id), MF_SEPARATOR);
                break;
            case MenuItem::Kind::Command:
                menu.insert_item(
                    kAtTheEnd, item.caption, static_cast<UINT>(item.command_id),
                    built_in_pictures[static_cast<std::size_t>(item.built_in_picture)]);
                break;
        }
    }
}

}  // namespace quorvi::win
