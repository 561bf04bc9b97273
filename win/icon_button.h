#pragma once
// Icon buttons: push buttons drawn by the program, icon and caption side by side, with their own
// look for rest, hover, press and disabled, a focus rectangle while they have the keyboard, and
// the system's colours under high contrast. The state lives in window properties; the parent
// hands each WM_DRAWITEM it gets for one of them to draw_icon_button.
#include <windows.h>

namespace quorvi::win {

enum class IconButtonState : int {
    Normal = 0,
    Default = 1,
    Hot = 2,
    Pressed = 3,
    Disabled = 4,
};

// Subclasses `button` (once, with SetWindowSubclass) and makes it owner-drawn.
void make_icon_button(HWND button);

// Draws the icon button `item` is for; false when it is for no icon button.
bool draw_icon_button(const DRAWITEMSTRUCT& item);

// Draws `button` into `dc` as it looks now; `high_contrast` draws the classic frame and caption in
// the system's colours, as the system's high contrast setting asks.
void paint_icon_button(HWND button, HDC dc, bool high_contrast);

// Stores the look the button draws and repaints it.
void set_icon_button_state(HWND button, IconButtonState state);
IconButtonState icon_button_state(HWND button);

}  // namespace quorvi::win
