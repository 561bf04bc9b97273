#include "win/hosts_commands.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/built_in_texts.h"
#include "app/capped_list.h"
#include "app/hosts_actions.h"
#include "app/messages.h"
#include "app/pin_check.h"
#include "app/pin_texts.h"
#include "support/text_lines.h"
#include "win/background_work.h"
#include "win/check_run.h"
#include "win/event_wait.h"
#include "win/message_box.h"
#include "win/window_input_pause.h"

namespace quorvi::win {

namespace {

constexpr std::string_view kFailureTitle = "Failure";
constexpr std::string_view kSelectTitle = "Select!";
constexpr std::string_view kCompleteTitle = "Complete";
// How long the window refuses input after a successful rewrite, so that a double click does not
// run the command twice.
constexpr std::chrono::milliseconds kPauseAfterRewrite{1000};

// The notice list's rows of the last pin check, one per name not in effect, above the entry's
// names: the warning box lists only the first of them.
constexpr std::string_view kNotInEffectMark = "\u00d7 ";

void show_not_in_effect_notices(MainWindow& window, const std::vector<std::string>& lines) {
    std::vector<std::string> notices = window.notices();
    std::erase_if(notices,
                  [](const std::string& notice) { return notice.starts_with(kNotInEffectMark); });
    std::vector<std::string> marked;
    marked.reserve(lines.size());
    for (const std::string& line : lines) {
        marked.push_back(std::string(kNotInEffectMark) + line);
    }
    notices.insert(notices.begin(), marked.begin(), marked.end());
    if (notices != window.notices()) {
        window.set_notices(std::move(notices));
    }
}

std::vector<std::string> nonempty_lines(std::string_view text) {
    std::vector<std::string> lines;
    for (const TextLine& line : TextLines(text, LineBreak::Lf)) {
        if (!line.content.empty()) {
            lines.emplace_back(line.content);
        }
    }
    return lines;
}

// Runs the rewrite off the window's thread (a large hosts file, a backup and a flush take a
// moment) with the window refusing input meanwhile, then reports as the user expects.
void rewrite(MainWindow& window, const ProgramState& state, HostsAction action,
             const std::function<CheckedHostsAction()>& act) {
    show_not_in_effect_notices(window, {});  // the last check's, no longer true
    CheckedHostsAction done;
    {
        WindowInputPause pause(window.handle());
        if (!run_in_background([&] { done = act(); })) {
            return;  // closed meanwhile: the file is written, nobody is left to tell
        }
    }
    const HostsActionResult& result = done.result;

    Messages messages(state.catalogue.get(), state.language, false);
    std::string text = messages.hosts_action(action, result);
    std::vector<std::string> skipped;
    for (const std::string& name : result.skipped_domains) {
        skipped.push_back(messages.skipped_domain(name));
    }
    for (const std::string& line : capped_list(skipped, state.language)) {
        text += "\n" + line;
    }
    if (result.status != HostsActionStatus::Done) {
        bool unreadable = result.status == HostsActionStatus::Unreadable ||
                          result.status == HostsActionStatus::Utf16Refused;
        show_message(text, kFailureTitle, unreadable ? BoxIcon::Error : BoxIcon::Warning);
        return;
    }
    window.set_hosts_lines(nonempty_lines(result.new_bytes));
    // One line of the check below the catalogue's text: all in effect, or why nothing was checked.
    PinTexts pin_texts(state.language);
    for (const std::string& line :
         {pin_texts.all_in_effect(done.check, action == HostsAction::Apply),
          pin_texts.skipped(done.check)}) {
        if (!line.empty()) {
            text += "\n" + line;
        }
    }
    show_message(text, kCompleteTitle, BoxIcon::Information);
    show_not_in_effect_notices(window, pin_texts.not_in_effect_lines(done.check));
    if (std::string warning =
            pin_texts.warning(done.check, kAllNamesInNoticesMessage.in(state.language));
        !warning.empty()) {
        show_message(warning, pin_texts.warning_title(), BoxIcon::Warning);
    }
    if (action == HostsAction::Apply && state.after_apply) {
        state.after_apply();
    }
    WindowInputPause pause(window.handle());
    static_cast<void>(wait_processing_events(kPauseAfterRewrite));  // nothing follows either way
}

}  // namespace

void apply_selected_address(MainWindow& window, const ProgramState& state) {
    Messages messages(state.catalogue.get(), state.language, false);
    ListView addresses = window.list(kAddressList);
    window.set_hosts_lines({});
    if (addresses.row_count() == 0) {
        show_message(messages.text("NoSelectHosts"), kFailureTitle, BoxIcon::Question);
        return;
    }
    int selected = addresses.selection();
    if (selected < 0) {
        show_message(messages.text("NoSelectIP"), kSelectTitle, BoxIcon::Question);
        return;
    }
    if (!confirm_apply_of_row(window, state, selected)) {
        return;
    }
    std::string address = addresses.cell_text(selected);
    // A copy for the worker: the window handles events while it waits.
    std::vector<std::string> domains = state.domains;
    rewrite(window, state, HostsAction::Apply, [&] {
        return apply_and_check(state.hosts_target, state.shown_entry, domains, address);
    });
}

void clean_shown_entry(MainWindow& window, const ProgramState& state) {
    Messages messages(state.catalogue.get(), state.language, false);
    if (state.domains.empty() || window.list(kAddressList).row_count() == 0) {
        show_message(messages.text("NoSelectHosts"), kFailureTitle, BoxIcon::Question);
        return;
    }
    window.set_hosts_lines({});
    std::vector<std::string> domains = state.domains;
    rewrite(window, state, HostsAction::Clean,
            [&] { return clean_and_check(state.hosts_target, state.shown_entry, domains); });
}

void apply_pin_again(MainWindow& window, const ProgramState& state, const Pin& pin,
                     const std::vector<std::string>& names) {
    rewrite(window, state, HostsAction::Apply,
            [&] { return apply_and_check(state.hosts_target, pin.entry, names, pin.address); });
}

void edit_hosts(const ProgramState& state) {
    edit_hosts_file(state.hosts_target);
}

}  // namespace quorvi::win
