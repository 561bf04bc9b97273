#pragma once
// Where an icon button draws its icon and caption: the two centred as one block with a 5-pixel
// gap, both moved one pixel right and down while the button is pressed. Every division truncates
// toward zero, so content wider than the button starts left of it.
#include <windows.h>

#include <optional>

namespace quorvi::win {

inline constexpr int kIconCaptionGap = 5;

struct IconButtonContent {
    POINT icon{};     // meaningful only for a button with an icon
    POINT caption{};  // meaningful only for a button with a caption
};

// `caption` is the measured size of the caption text, 0 x 0 for none.
constexpr IconButtonContent place_icon_button_content(SIZE button, std::optional<SIZE> icon,
                                                      SIZE caption, bool pressed) {
    IconButtonContent content;
    content.caption.x = (button.cx - caption.cx) / 2;
    if (icon) {
        LONG icon_x = (button.cx - (caption.cx + icon->cx + kIconCaptionGap)) / 2;
        LONG icon_y = (button.cy - icon->cy) / 2;
        content.icon = POINT{icon_x, icon_y};
        content.caption.x = icon_x + icon->cx + kIconCaptionGap;
    }
    content.caption.y = (button.cy - caption.cy) / 2;
    if (pressed) {
        content.icon.x += 1;
        content.icon.y += 1;
        content.caption.x += 1;
        content.caption.y += 1;
    }
    return content;
}

}  // namespace quorvi::win
