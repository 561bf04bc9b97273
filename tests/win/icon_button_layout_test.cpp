// Placing an icon button's icon and caption: one centred block with a 5-pixel gap, a 1-pixel
// shift while pressed, and divisions that truncate toward zero, also below zero.
#include "win/icon_button_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvi::win {
namespace {

TEST(IconButtonLayout, IconAndCaptionAreCentredAsOneBlock) {
    struct Case {
        const char* what;
        SIZE button;
        std::optional<SIZE> icon;
        SIZE caption;
        bool pressed;
        POINT icon_at;
        POINT caption_at;
    };
    const Case cases[] = {
        // (104 - (50 + 16 + 5)) / 2 = 16; the caption follows 16 + 5 pixels on.
        {"icon and caption", {104, 32}, SIZE{16, 25}, {50, 13}, false, {16, 3}, {37, 9}},
        {"pressed", {104, 32}, SIZE{16, 25}, {50, 13}, true, {17, 4}, {38, 10}},
        {"caption alone", {104, 32}, std::nullopt, {50, 13}, false, {0, 0}, {27, 9}},
        {"caption alone, pressed", {104, 32}, std::nullopt, {50, 13}, true, {1, 1}, {28, 10}},
        // The gap is kept without a caption.
        {"icon alone", {104, 32}, SIZE{16, 16}, {0, 0}, false, {41, 8}, {62, 16}},
        // (104 - 141) / 2 = -37 / 2 truncates to -18, not -19.
        {"caption wider than the button",
         {104, 32},
         SIZE{16, 16},
         {120, 13},
         false,
         {-18, 8},
         {3, 9}},
        {"icon taller than the button", {40, 10}, SIZE{16, 25}, {0, 0}, false, {9, -7}, {30, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IconButtonContent content =
            place_icon_button_content(c.button, c.icon, c.caption, c.pressed);
        if (c.icon) {
            EXPECT_EQ(content.icon.x, c.icon_at.x);
            EXPECT_EQ(content.icon.y, c.icon_at.y);
        }
        EXPECT_EQ(content.caption.x, c.caption_at.x);
        EXPECT_EQ(content.caption.y, c.caption_at.y);
    }
}

}  // namespace
}  // namespace quorvi::win
