/*
 * Decodes each distinct image byte string once into a Picture, and answers the owner-drawn menu
 * messages for items whose item data is its key. Keys are 1-based indexes into pictures_, which
 * leaves 0 free for no picture.
 */
#include "win/menu_pictures.h"

#include <utility>

#include "win/gdi_objects.h"

namespace quorvi::win {

MenuPictureKey MenuPictures::add(std::string_view bytes, SIZE size) {
    if (bytes.empty()) {
        return 0;
    }
    // The bytes stay cached even when decoding fails, keeping key 0, so the same bad bytes are
    // never decoded twice.
    auto [known, inserted] = keys_.try_emplace(std::string(bytes), 0);
    if (!inserted) {
        return known->second;
    }
    Picture picture = decode_picture(bytes, size, PictureFit::KeepAspect);
    if (picture) {
        pictures_.push_back(std::move(picture));
        // Taking the size after the push gives 1 for the first picture and 2 for the second.
        known->second = pictures_.size();
    }
    return known->second;
}

const Picture* MenuPictures::find(UINT control_type, ULONG_PTR key) const {
    if (control_type != ODT_MENU || key == 0 || key > pictures_.size()) {
        return nullptr;
    }
    return &pictures_[key - 1];
}

bool MenuPictures::measure(MEASUREITEMSTRUCT& item) const {
    const Picture* picture = find(item.CtlType, item.itemData);
    if (!picture) {
        return false;
    }
    // A quarter of the picture's width as room around it, since Wine starts the caption right
    // where the picture's column ends.
    item.itemWidth = static_cast<UINT>(picture->size.cx + picture->size.cx / 4);
    item.itemHeight = static_cast<UINT>(picture->size.cy);
    return true;
}

bool MenuPictures::draw(const DRAWITEMSTRUCT& item) const {
    const Picture* picture = find(item.CtlType, item.itemData);
    if (!picture) {
        return false;
    }
    UniqueMemoryDeviceContext memory(CreateCompatibleDC(item.hDC));
    if (!memory) {
        // The item is still reported as handled, with nothing drawn.
        return true;
    }
    SelectedObject selection(memory.get(), picture->bitmap.get());
    SIZE size = picture->size;
    const RECT& area = item.rcItem;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Centres the picture in the item: a 16-pixel-wide picture in a 20-pixel-wide item starts 2
    // pixels in.
    AlphaBlend(item.hDC, area.left + (area.right - area.left - size.cx) / 2,
               area.top + (area.bottom - area.top - size.cy) / 2, size.cx, size.cy, memory.get(), 0,
               0, size.cx, size.cy, blend);
    return true;
}

}  // namespace quorvi::win
