#pragma once
// The main window: its controls laid out from the layout table at the monitor's DPI, and the
// few events it handles itself.
#include <windows.h>

#include <array>
#include <string_view>

#include "win/dpi_scale.h"
#include "win/gdi_objects.h"
#include "win/list_view.h"
#include "win/main_window_layout.h"
#include "win/window_base.h"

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
    void set_control_text(ControlId id, std::string_view text);
    HWND control(ControlId id) const;
    ListView list(ControlId id) const { return ListView(control(id)); }

  protected:
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  private:
    void create_controls(HINSTANCE instance);
    // Places every control and sets fonts and column widths for the window's current DPI.
    void apply_layout();

    DpiScale scale_{96};
    UniqueFont font_;
    std::array<HWND, kMainWindowControls.size()> controls_{};
};

}  // namespace quorvi::win
