/*
 * Dispatches a chosen group-menu command id against the shared ProgramState and main window. Copy
 * hosts, the mode switch, exit and minimize are checked first, and any id still running afterwards
 * is looked up as an entry and shown. search_entry copies the found entry into the state and hands
 * its rows to show_entry while a WindowInputPause holds off input. The showing_entry_ flag turns
 * away commands that arrive during that fill.
 */
#include "win/group_menu_commands.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "app/built_in_texts.h"
#include "app/check_mode_switch.h"
#include "app/entry_view.h"
#include "app/group_menu_view.h"
#include "win/check_run.h"
#include "win/copy_hosts.h"
#include "win/entry_display.h"
#include "win/event_wait.h"
#include "win/message_box.h"

namespace quorvi::win {

namespace {

constexpr std::string_view kSelectTitle = "Select!";
// After the mode switch's box the window keeps repainting for a moment before the next command.
constexpr std::chrono::milliseconds kModeSwitchPause{1000};

}  // namespace

void GroupMenuCommands::run(std::int32_t command_id) {
    // Besides a fill in progress, a missing catalogue or a disabled window also turns the command
    // away.
    if (showing_entry_ || !state_.catalogue || !IsWindowEnabled(window_.handle())) {
        return;
    }
    // A copy refused for want of a selection stops here; a copy that went ahead falls through to
    // the entry search like every other id.
    if (command_id == kCommandCopyHosts && !copy_hosts()) {
        return;
    }
    if (command_id == kCommandModeSwitch) {
        switch_check_mode();
    }
    if (command_id == kCommandExit) {
        close_program();
        return;
    }
    if (command_id == kCommandSeparator) {
        ShowWindow(window_.handle(), SW_MINIMIZE);
        return;
    }
    // A box of the commands above may have let the program be closed meanwhile.
    if (IsWindow(window_.handle())) {
        search_entry(command_id);
    }
}

Messages GroupMenuCommands::messages() const {
    // Built anew on each call, so it follows the state's current catalogue and language.
    return Messages(state_.catalogue.get(), state_.language, false);
}

bool GroupMenuCommands::copy_hosts() {
    int selected = window_.list(kAddressList).selection();
    if (selected < 0) {
        show_message(messages().text("NoSelectIP"), kSelectTitle, BoxIcon::Question);
        return false;
    }
    copy_current_hosts(window_, state_.domains, selected, messages());
    return true;
}

void GroupMenuCommands::switch_check_mode() {
    CheckMode mode = other_check_mode(state_.check_mode);
    state_.check_mode = mode;
    window_.set_caption(caption_with_check_mode(window_.caption(), mode));
    clear_check_figures(window_, state_.check_run);
    show_message(messages().mode_switched(mode), kModeSwitchTitle.in(state_.language),
                 BoxIcon::Information);
    // A close meanwhile shows in the window being gone, which run() looks at.
    static_cast<void>(wait_processing_events(kModeSwitchPause));
}

void GroupMenuCommands::search_entry(std::int32_t command_id) {
    EntryViewResult result =
        view_entry(*state_.catalogue, command_id, state_.language, state_.check_mode);
    // An id with no entry ends here, without touching the window or the state.
    if (result.status == EntryViewResult::Status::NotFound) {
        return;
    }
    Messages texts = messages();
    // Set before the pause and cleared only after the fill's scope closes, so run() rejects any
    // command that the fill's event processing dispatches.
    showing_entry_ = true;
    {
        WindowInputPause pause(window_.handle());
        begin_entry_display(window_, texts);
        if (result.status == EntryViewResult::Status::DataException) {
            show_message(texts.data_exception(), texts.data_exception_title(result.group),
                         BoxIcon::Warning);
            // A data exception ends the program after its box and leaves the state of the
            // previously shown entry as it was.
            close_program();
        } else {
            state_.shown_entry = {command_id, result.view.name};
            state_.check_port = result.view.port;
            state_.hides_delays = result.view.hides_delays;
            state_.domains = result.view.domains;
            state_.check_run.forget_identities();  // of the rows of the entry shown before
            show_entry(window_, std::move(result.view), state_.locations.get(), texts);
        }
    }
    showing_entry_ = false;
}

void GroupMenuCommands::close_program() {
    DestroyWindow(window_.handle());
}

}  // namespace quorvi::win
