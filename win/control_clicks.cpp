#include "win/control_clicks.h"

#include "win/build_settings.h"
#include "win/web_page.h"

namespace quorvi::win {

void handle_control_click(ControlId control, const ProgramState& state) {
    switch (control) {
        case kAdvertPicture:
            open_web_page(state.advert_click_address);
            break;
        case kBlogButton:
            open_web_page(kUpdatePage);
            break;
        default:
            break;
    }
}

}  // namespace quorvi::win
