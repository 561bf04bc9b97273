/*
 * Builds the hosts lines for the selected address row and the entry's domains, then puts them on
 * the clipboard through the main window's handle and reports the outcome in a box titled in the
 * messages' language.
 */
#include "win/copy_hosts.h"

#include <optional>

#include "app/built_in_texts.h"
#include "app/hosts_actions.h"
#include "win/check_run.h"
#include "win/clipboard.h"
#include "win/message_box.h"

namespace quorvi::win {

void copy_current_hosts(const MainWindow& window, const std::vector<std::string>& domains,
                        int selected_row, const Messages& messages) {
    std::string_view title = kCopyHostsTitle.in(messages.language());
    std::optional<std::string> lines =
        hosts_lines(domains, window.list(kAddressList).cell_text(selected_row));
    // An empty result ends the command with a warning before the clipboard is touched.
    if (!lines) {
        show_message(messages.copy_refused(), title, BoxIcon::Warning);
        return;
    }
    bool copied = put_text_on_clipboard(window.handle(), *lines);
    show_message(messages.hosts_copied(copied), title,
                 copied ? BoxIcon::Information : BoxIcon::Warning);
}

}  // namespace quorvi::win
