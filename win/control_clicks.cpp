#include "win/control_clicks.h"

#include "win/build_settings.h"
#include "win/check_run.h"
#include "win/hosts_commands.h"
#include "win/web_page.h"

namespace quorvi::win {

void handle_control_click(ControlId control, MainWindow& window, ProgramState& state) {
    // A click that reached the window while it takes no input (posted before it was disabled,
    // or from another program) runs nothing, nor does one before the catalogue is there.
    if (!IsWindowEnabled(window.handle()) || !state.catalogue) {
        return;
    }
    switch (control) {
        case kCheckButton:
            check_addresses(window, state);
            break;
        case kApplyButton:
            apply_selected_address(window, state);
            break;
        case kCleanButton:
            clean_shown_entry(window, state);
            break;
        case kHostsNotepadButton:
            edit_hosts(state);
            break;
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
