#pragma once
// Icon buttons: push buttons that were given an icon are drawn by the program, icon and caption
// side by side, with their own look for rest, hover, press and disabled. The state and the
// previous procedures live in window properties, so any window's buttons can be made icon
// buttons after they were created.
#include <windows.h>

namespace quorvi::win {

enum class IconButtonState : int {
    Normal = 0,
    Default = 1,
    Hot = 2,
    Pressed = 3,
    Disabled = 4,
};

// Makes `window` and every window below it an icon button that is a "Button" with an icon
// (BM_GETIMAGE IMAGE_ICON); children are visited depth first in z-order. Running it again
// changes nothing for the buttons made before.
void scan_icon_buttons(HWND window);

// Subclasses `button` (once) and its parent (once) and makes it owner-drawn.
void make_icon_button(HWND button);

// Stores the look the button draws and repaints it.
void set_icon_button_state(HWND button, IconButtonState state);
IconButtonState icon_button_state(HWND button);

}  // namespace quorvi::win
