#include "win/entry_display.h"

#include <chrono>
#include <string_view>

#include "win/event_wait.h"

namespace quorvi::win {

namespace {

constexpr std::string_view kTipsBoxCaption = "Tips";
constexpr std::chrono::milliseconds kRowBatch{200};

// A list view that redraws at every row added also redraws its scroll bars every time, which
// under Wine costs ten times the row itself (16 s for 1,000 rows against 2 s). Its redrawing
// stays off while it fills and comes on a few times a second, so the rows still appear as they
// come.
class BatchedRedraw {
  public:
    explicit BatchedRedraw(HWND list) : list_(list) { pause(); }
    ~BatchedRedraw() { resume(); }
    BatchedRedraw(const BatchedRedraw&) = delete;
    BatchedRedraw& operator=(const BatchedRedraw&) = delete;

    // Whether a batch is due: the rows added since the last one are to be shown.
    bool due() const { return std::chrono::steady_clock::now() - shown_ >= kRowBatch; }

    // Repaints the rows added since the last batch and processes the pending events; false
    // when the program was closed meanwhile.
    bool show_rows_and_process_events() {
        resume();
        bool going_on = process_pending_events();
        pause();
        return going_on;
    }

  private:
    void pause() { SendMessageW(list_, WM_SETREDRAW, FALSE, 0); }
    void resume() {
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, FALSE);
        shown_ = std::chrono::steady_clock::now();
    }

    HWND list_;
    std::chrono::steady_clock::time_point shown_ = std::chrono::steady_clock::now();
};

}  // namespace

void begin_entry_display(MainWindow& window, const Messages& messages) {
    window.set_control_text(kTipsBox, kTipsBoxCaption);
    window.set_notices({messages.loading()});
}

void show_entry(MainWindow& window, EntryView view, const LocationDatabase* locations,
                const Messages& messages) {
    window.set_caption(view.caption);
    window.set_control_text(kStatusLabel, view.tips);
    ListView addresses = window.list(kAddressList);
    addresses.delete_all_rows();
    {
        BatchedRedraw redraw(addresses.handle());
        bool closed = false;
        auto add_row = [&](std::size_t added, std::size_t total) {
            if (closed) {
                return;  // the list is gone: the rows left have nowhere to go
            }
            const AddressRow& row = view.rows[added - 1];
            int index = addresses.insert_row(row.address);
            addresses.set_cell_text(index, 1, row.location);
            // The progress and the pending events a few times a second, not at every row:
            // under Wine each pass costs more than adding the row.
            if (redraw.due() || added == total) {
                window.set_notice(0, messages.loading(added, total));
                closed = !redraw.show_rows_and_process_events();
            }
        };
        if (locations) {
            locate_rows(view.rows, *locations, messages.language(), add_row);
        } else {
            for (std::size_t added = 1; added <= view.rows.size(); ++added) {
                add_row(added, view.rows.size());
            }
        }
    }
    window.set_notices(shown_domain_names(view.domains));
}

}  // namespace quorvi::win
