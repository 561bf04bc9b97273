/*
 * Wraps the Windows menu calls so that callers pass UTF-8 captions and plain positions. Each
 * caption goes through menu_text, and for inserted items also through item_info, whose
 * MENUITEMINFOW points into the caller's wide string, so that string must outlive the insert call.
 * Sub-menus are created here but handed to the parent menu only once they are inserted.
 */
#include "win/menu.h"

#include <memory>
#include <string>
#include <type_traits>

#include "support/wide_text.h"

namespace quorvi::win {

namespace {

// Lets unique_ptr destroy a popup menu handle.
struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
// A menu that is not yet part of another: destroyed unless it was handed over.
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// Captions come from the catalogue: an "&" is shown as itself, not taken for a mnemonic.
std::wstring menu_text(std::string_view text) {
    std::wstring wide = wide_from_utf8(text);
    std::wstring escaped;
    escaped.reserve(wide.size());
    for (wchar_t character : wide) {
        // Doubling the character keeps it literal: "A&B" becomes "A&&B", which the menu shows as
        // "A&B".
        if (character == L'&') {
            escaped += L'&';
        }
        escaped += character;
    }
    return escaped;
}

// dwTypeData points into `text` rather than holding a copy, so `text` must still be alive when the
// info reaches a menu call. A nonzero key makes the owner window draw the picture and reaches it
// as the item data.
MENUITEMINFOW item_info(std::wstring& text, MenuPictureKey picture) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = text.data();
    if (picture != 0) {
        info.fMask |= MIIM_BITMAP | MIIM_DATA;
        info.hbmpItem = HBMMENU_CALLBACK;
        info.dwItemData = picture;
    }
    return info;
}

UINT insert_position(int position) {
    // Any negative position maps to the largest UINT, which InsertMenuItemW by position takes as
    // the end, so -1 and -5 both append.
    return position < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(position);
}

}  // namespace

Menu Menu::system_menu_of(HWND window) {
    return Menu(GetSystemMenu(window, FALSE));
}

int Menu::item_count() const {
    return GetMenuItemCount(handle_);
}

bool Menu::delete_item(int position) {
    return DeleteMenu(handle_, static_cast<UINT>(position), MF_BYPOSITION) != 0;
}

void Menu::delete_all_items() {
    // Deleting item 0 each time moves the rest up, so repeating it for the count taken at the
    // start empties the menu.
    for (int count = item_count(); count > 0; --count) {
        delete_item(0);
    }
}

void Menu::use_picture_column() {
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    if (GetMenuInfo(handle_, &info)) {
        // Without this style the pictures leave the check-mark column for a column of their own.
        info.dwStyle &= ~static_cast<DWORD>(MNS_CHECKORBMP);
        SetMenuInfo(handle_, &info);
    }
}

bool Menu::append_text_item(std::string_view text, UINT id, UINT flags) {
    std::wstring wide = menu_text(text);
    return AppendMenuW(handle_, flags, id, (flags & MF_SEPARATOR) ? nullptr : wide.c_str()) != 0;
}

bool Menu::insert_item(int position, std::string_view text, UINT id, MenuPictureKey picture) {
    std::wstring wide = menu_text(text);
    MENUITEMINFOW info = item_info(wide, picture);
    info.fMask |= MIIM_ID;
    info.wID = id;
    return InsertMenuItemW(handle_, insert_position(position), TRUE, &info) != 0;
}

std::optional<Menu> Menu::insert_submenu(int position, std::string_view text,
                                         MenuPictureKey picture) {
    // The new popup stays in UniqueMenu until inserted: a failed insert destroys it here, and a
    // successful one releases it, since the parent menu then destroys it.
    UniqueMenu submenu(CreatePopupMenu());
    if (!submenu) {
        return std::nullopt;
    }
    std::wstring wide = menu_text(text);
    MENUITEMINFOW info = item_info(wide, picture);
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = submenu.get();
    if (!InsertMenuItemW(handle_, insert_position(position), TRUE, &info)) {
        return std::nullopt;
    }
    return Menu(submenu.release());
}

UINT Menu::popup_at(HWND owner, POINT screen_point) const {
    return static_cast<UINT>(
        TrackPopupMenu(handle_, TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                       screen_point.x, screen_point.y, 0, owner, nullptr));
}

}  // namespace quorvi::win
