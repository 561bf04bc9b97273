#pragma once
// A thin layer over the Windows menu functions, with the handles and flags the group menu needs
// and UTF-8 texts. A Menu does not own its handle: a window's system menu belongs to the window,
// and a sub-menu to the menu it hangs under, which destroys it with itself.
#include <windows.h>

#include <optional>
#include <string_view>

namespace quorvi::win {

// The item data that names a picture of the menu picture list; 0 stands for no picture.
using MenuPictureKey = ULONG_PTR;

class Menu {
  public:
    explicit Menu(HMENU handle) : handle_(handle) {}

    // The window's own, modifiable copy of its system menu (not a fresh default one).
    static Menu system_menu_of(HWND window);

    HMENU handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    int item_count() const;
    bool delete_item(int position);
    // Deletes the top item as many times as the menu has items.
    void delete_all_items();

    // Pictures get a column of their own beside the captions. A window's system menu draws them
    // in the check marks' narrow column instead, where a wider picture covers the caption.
    void use_picture_column();

    // Appends an item; with MF_SEPARATOR in `flags` a separator that still carries `id`.
    bool append_text_item(std::string_view text, UINT id, UINT flags);
    // Inserts a command before `position` (-1: at the end). The picture is drawn by the owner
    // window, which is asked for it with WM_MEASUREITEM and WM_DRAWITEM carrying `picture` as
    // item data.
    bool insert_item(int position, std::string_view text, UINT id, MenuPictureKey picture);
    // Inserts an item that opens a new, empty sub-menu and returns that sub-menu; nothing when
    // the item could not be inserted.
    std::optional<Menu> insert_submenu(int position, std::string_view text, MenuPictureKey picture);

    // Opens the menu at `screen_point`, aligned by its top left corner, tracking both mouse
    // buttons; returns the chosen command's id once the menu has closed, 0 when none was chosen.
    // `owner` is asked for the pictures.
    UINT popup_at(HWND owner, POINT screen_point) const;

  private:
    HMENU handle_;
};

}  // namespace quorvi::win
