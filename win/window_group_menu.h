#pragma once
// The group menu of the main window: rendered into the window's own system menu, so that the
// title bar's window menu, right presses and the keyboard open the same menu, and its commands
// carried out. The window hands it the menu's messages; the controls whose presses open it are
// subclassed.
#include <windows.h>

#include <vector>

#include "win/group_menu_commands.h"
#include "win/main_window.h"
#include "win/menu.h"
#include "win/menu_pictures.h"
#include "win/program_state.h"

namespace quorvi::win {

class WindowGroupMenu final : public WindowMenu {
  public:
    WindowGroupMenu(MainWindow& window, ProgramState& state);
    // Lets go of the window and gives its controls their procedures back while they exist.
    ~WindowGroupMenu();
    WindowGroupMenu(const WindowGroupMenu&) = delete;
    WindowGroupMenu& operator=(const WindowGroupMenu&) = delete;

    // Renders the catalogue's group menu into the window's system menu (emptied first), then
    // takes the window's menu messages and installs the right-press hooks. Called once, after
    // the interface texts are known.
    void build();

    void run_command(WPARAM command) override;
    void run_system_command(WPARAM command) override;
    // The chosen command is posted back to the window, so that it runs once the press or key
    // that opened the menu has been handled, with its id whole (a menu command message carries
    // only 16 bits of it on Windows).
    void open_at(POINT screen_point) override;
    bool measure_item(MEASUREITEMSTRUCT& item) override;
    bool draw_item(const DRAWITEMSTRUCT& item) override;

  private:
    static LRESULT CALLBACK control_procedure(HWND control, UINT message, WPARAM wparam,
                                              LPARAM lparam, UINT_PTR control_id, DWORD_PTR self);
    LRESULT handle_control_message(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                   int control_id);
    void open_at_cursor();
    void install();
    void uninstall(HWND control, UINT_PTR id);

    MainWindow& window_;
    ProgramState& state_;
    GroupMenuCommands commands_;
    MenuPictures pictures_;
    Menu menu_{nullptr};
    bool installed_ = false;
    std::vector<std::pair<HWND, UINT_PTR>> hooked_;  // each control with its subclass id
};

}  // namespace quorvi::win
