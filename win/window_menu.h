#pragma once
// The main window's menu as the window sees it: the window hands it the messages it owns (its
// commands, its owner-drawn pictures, and the keyboard's request to open it).
#include <windows.h>

namespace quorvi::win {

class WindowMenu {
  public:
    // WM_COMMAND from the menu (no control handle) and WM_SYSCOMMAND, their WPARAM as it came.
    virtual void run_command(WPARAM command) = 0;
    virtual void run_system_command(WPARAM command) = 0;
    // Opens the menu with its top left corner at `screen_point`.
    virtual void open_at(POINT screen_point) = 0;
    // WM_MEASUREITEM and WM_DRAWITEM for the menu's items; false for items not the menu's.
    virtual bool measure_item(MEASUREITEMSTRUCT& item) = 0;
    virtual bool draw_item(const DRAWITEMSTRUCT& item) = 0;

  protected:
    ~WindowMenu() = default;
};

}  // namespace quorvi::win
