#include "win/entry_display.h"

#include <string_view>

#include "win/event_wait.h"

namespace quorvi::win {

namespace {

constexpr std::string_view kTipsBoxCaption = "Tips";

}  // namespace

void begin_entry_display(MainWindow& window, const Messages& messages) {
    window.set_control_text(kTipsBox, kTipsBoxCaption);
    ListView notices = window.list(kNoticeList);
    notices.delete_all_rows();
    notices.insert_row(messages.loading());
}

void show_entry(MainWindow& window, EntryView view, const LocationDatabase* locations,
                const Messages& messages) {
    window.set_caption(view.caption);
    window.set_control_text(kStatusLabel, view.tips);
    ListView addresses = window.list(kAddressList);
    ListView notices = window.list(kNoticeList);
    addresses.delete_all_rows();
    auto add_row = [&](std::size_t added, std::size_t total) {
        const AddressRow& row = view.rows[added - 1];
        int index = addresses.insert_row(row.address);
        addresses.set_cell_text(index, 1, row.location);
        notices.set_cell_text(0, 0, messages.loading(added, total));
        process_pending_events();
    };
    if (locations) {
        locate_rows(view.rows, *locations, messages.language(), add_row);
    } else {
        for (std::size_t added = 1; added <= view.rows.size(); ++added) {
            add_row(added, view.rows.size());
        }
    }
    notices.delete_all_rows();
    for (const std::string& domain : view.domains) {
        notices.insert_row(domain);
    }
}

}  // namespace quorvi::win
