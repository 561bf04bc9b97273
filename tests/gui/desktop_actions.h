#pragma once
// What the driver does on the desktop rather than in one window: the clipboard, mouse presses,
// the open popup menu.
#include <windows.h>

#include <optional>
#include <string>

namespace quorvi::gui_test {

// The clipboard's text in `format` as UTF-8: Unicode text converted, ANSI text as it is.
std::optional<std::string> clipboard_text(UINT format);
bool set_clipboard_text(const std::string& text);

// The middle of the main window's control `id` in screen coordinates, or for 0 a point of the
// window's own surface (between the two lists).
std::optional<POINT> press_point(HWND program, int id);
// Moves the cursor to `point` and presses and releases a mouse button there.
bool press_at(POINT point, bool right);
// Moves the cursor to `point` as a real mouse move, which windows under it are told of.
bool move_mouse_to(POINT point);

// A popup menu on the screen, or null.
HWND open_menu();

}  // namespace quorvi::gui_test
