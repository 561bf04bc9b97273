#pragma once
// The tooltips of a window's controls: one tooltip window, owned by the window, shows each
// control's text while the mouse rests on the control.
#include <windows.h>

#include <string_view>

namespace quorvi::win {

class ButtonTips {
  public:
    ButtonTips() = default;
    ~ButtonTips();
    ButtonTips(const ButtonTips&) = delete;
    ButtonTips& operator=(const ButtonTips&) = delete;

    // Gives `control` (a child of `owner`) the tip `text`, UTF-8; a second call replaces it.
    void set(HWND owner, HWND control, std::string_view text);
    HWND handle() const { return tips_; }

  private:
    HWND tips_ = nullptr;
};

}  // namespace quorvi::win
