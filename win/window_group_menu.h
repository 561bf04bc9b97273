#pragma once
// The group menu of the main window: rendered into the window's own system menu, so that the
// title bar's window menu and right presses open the same menu, and its commands carried out.
#include <windows.h>

#include <vector>

#include "win/group_menu_commands.h"
#include "win/main_window.h"
#include "win/menu.h"
#include "win/menu_pictures.h"
#include "win/program_state.h"

namespace quorvi::win {

class WindowGroupMenu {
  public:
    WindowGroupMenu(MainWindow& window, ProgramState& state);
    // Gives the window and its controls their procedures back while they exist.
    ~WindowGroupMenu();
    WindowGroupMenu(const WindowGroupMenu&) = delete;
    WindowGroupMenu& operator=(const WindowGroupMenu&) = delete;

    // Renders the catalogue's group menu into the window's system menu (emptied first), then
    // installs the menu window procedure and the right-press hooks. Called once, after the
    // interface texts are known.
    void build();

  private:
    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam, UINT_PTR, DWORD_PTR self);
    static LRESULT CALLBACK control_procedure(HWND control, UINT message, WPARAM wparam,
                                              LPARAM lparam, UINT_PTR control_id, DWORD_PTR self);
    LRESULT handle_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_control_message(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                   int control_id);
    // Opens the menu at the cursor. The chosen command is posted back to the window, so that it
    // runs once the press that opened the menu has been handled, with its id whole (a menu
    // command message carries only 16 bits of it on Windows).
    void open_at_cursor();
    void install();
    void uninstall(HWND window, UINT_PTR id);

    MainWindow& window_;
    ProgramState& state_;
    GroupMenuCommands commands_;
    MenuPictures pictures_;
    Menu menu_{nullptr};
    UINT chosen_command_message_;
    std::vector<std::pair<HWND, UINT_PTR>> hooked_;  // each window with its subclass id
};

}  // namespace quorvi::win
