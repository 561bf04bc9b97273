#pragma once
// The main window: its controls laid out from the layout table at the monitor's DPI, and the
// few events it handles itself.
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "win/button_tips.h"
#include "win/dpi_scale.h"
#include "win/gdi_objects.h"
#include "win/list_view.h"
#include "win/main_window_layout.h"
#include "win/picture_control.h"
#include "win/picture_decoder.h"
#include "win/start_icon.h"
#include "win/virtual_rows.h"
#include "win/window_base.h"
#include "win/window_icons.h"
#include "win/window_menu.h"

namespace quorvi::win {

inline constexpr wchar_t kMainWindowClass[] = L"QuorviHostsEditorMain";

class MainWindow : public WindowBase {
  public:
    MainWindow() = default;
    // The window goes before the font its controls use.
    ~MainWindow() override { destroy(); }

    // Creates the window and its controls; false when Windows refused.
    bool create(HINSTANCE instance);
    void show(int show_command);

    void set_caption(std::string_view caption);
    std::string caption() const;
    void set_control_text(ControlId id, std::string_view text);
    HWND control(ControlId id) const;
    ListView list(ControlId id) const { return ListView(control(id)); }

    // Told of every click on a button or a clickable picture.
    void set_click_handler(std::function<void(ControlId)> handler) {
        on_click_ = std::move(handler);
    }
    // The menu the window hands its menu messages to; null for none.
    void set_menu(WindowMenu* menu) { menu_ = menu; }

    // Gives the buttons their tooltips and the controls without a caption their accessible
    // names, in `language`.
    void describe_controls(Language language);
    // Told when the window closes, before its controls go, so that background work can begin
    // to wind down meanwhile.
    void set_close_handler(std::function<void()> handler) { on_close_ = std::move(handler); }
    // Told when the user's session ends (log-off, shutdown): the system may end the process as
    // soon as the window has answered, so the handler stops the background work there and then.
    // The window then closes as if closed by the user.
    void set_session_end_handler(std::function<void()> handler) {
        on_session_end_ = std::move(handler);
    }

    // The hidden hosts list shows these lines; it asks for them as it needs them, so even a
    // hosts file of a hundred thousand lines costs one call.
    void set_hosts_lines(std::vector<std::string> lines);
    // The notice list shows these rows, the same way: the first notices, the loading row, or
    // the domain names of the entry shown.
    void set_notices(std::vector<std::string> rows);
    void set_notice(std::size_t row, std::string text);
    const std::vector<std::string>& notices() const { return notice_rows_.rows(); }
    // Shows a downloaded picture (PNG, ICO or BMP) stretched over the advert picture; bytes that
    // do not decode leave it empty.
    void show_advert_picture(const std::string& bytes);

  protected:
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  private:
    void create_controls(HINSTANCE instance);
    // Activation gives the keyboard back to the control that had it, as a dialog does (a box
    // that closes activates the window again).
    void remember_focus();
    void restore_focus();
    // Where the keyboard (Shift+F10, the menu key) opens the menu: at the focused control.
    POINT keyboard_menu_point() const;
    // Places every control and sets fonts, column widths, icons and pictures for the window's
    // current DPI.
    void apply_layout();
    // Places every control and sizes the lists' columns for the window's size and DPI.
    void place_controls();
    // How much wider and taller the client area is than at the smallest window size.
    SIZE extra_client_size() const;
    void set_button_icons();
    // Decodes the advert's bytes anew for the control's size.
    void decode_advert_picture();

    HINSTANCE instance_ = nullptr;
    DpiScale scale_{96};
    UniqueFont font_;
    std::array<HWND, kMainWindowControls.size()> controls_{};
    std::function<void(ControlId)> on_click_;
    WindowMenu* menu_ = nullptr;
    ButtonTips tips_;
    HWND focused_control_ = nullptr;
    std::function<void()> on_close_;
    std::function<void()> on_session_end_;
    VirtualRows hosts_rows_;
    VirtualRows notice_rows_;
    WindowIcons window_icons_;
    std::array<UniqueIcon, 5> button_icons_;  // one per icon button, in the order of kButtonIcons
    StartIcon start_icon_;
    PictureControl advert_;
    std::string advert_bytes_;
    Picture advert_picture_;
};

}  // namespace quorvi::win
