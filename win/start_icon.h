#pragma once
// The start icon in the lower left corner: its resting picture lights up under the mouse and
// comes back half a second after the mouse last moved over it. Its clicks reach the main window
// as STN_CLICKED from kStartIcon (the static has SS_NOTIFY); what they open is decided there.
#include <windows.h>

#include <string_view>

#include "win/picture_control.h"
#include "win/picture_decoder.h"

namespace quorvi::win {

class StartIcon : public PictureControl {
  public:
    // Decodes both pictures for the control's current size, so that a DPI change gets sharp
    // pictures again, and shows the resting one.
    void load(std::string_view resting, std::string_view hovered);

  protected:
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  private:
    Picture resting_;
    Picture hovered_;
    bool hovering_ = false;
};

}  // namespace quorvi::win
