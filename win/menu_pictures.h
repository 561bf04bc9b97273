#pragma once
// The menu picture list: every picture a menu item shows, decoded once from its image bytes and
// kept until the program ends. Items carry only a key, and the window that owns the menu draws
// the picture when asked (HBMMENU_CALLBACK), blending it by its alpha channel: a menu that draws
// a 32-bpp bitmap itself shows black where the picture is transparent (Wine does).
#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/menu.h"
#include "win/picture_decoder.h"

namespace quorvi::win {

class MenuPictures {
  public:
    // The key of the picture decoded from `bytes` (PNG, ICO or BMP) at `size`. The same bytes
    // give the same key, so a group's entries share its one bitmap however many there are;
    // bytes that do not decode give 0.
    MenuPictureKey add(std::string_view bytes, SIZE size);

    // Answers WM_MEASUREITEM and WM_DRAWITEM for a menu item with one of these pictures; false
    // for anything else, which is left to the window's other handling.
    bool measure(MEASUREITEMSTRUCT& item) const;
    bool draw(const DRAWITEMSTRUCT& item) const;

    std::size_t size() const { return pictures_.size(); }

  private:
    const Picture* find(UINT control_type, ULONG_PTR key) const;

    std::vector<Picture> pictures_;  // key n is pictures_[n - 1]
    std::unordered_map<std::string, MenuPictureKey> keys_;
};

}  // namespace quorvi::win
