#include "win/check_run.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/delay_texts.h"
#include "app/messages.h"
#include "win/background_work.h"
#include "win/main_window.h"
#include "win/message_box.h"
#include "win/program_state.h"

namespace quorvi::win {

namespace {

// The delay column of the address list.
constexpr int kDelayColumn = 2;

}  // namespace

struct CheckRun::Results : std::enable_shared_from_this<Results> {
    Results(HWND window, ListView list) : window(window), list(list) {}

    // Session threads: keeps the result and wakes the window's thread once for all kept so far,
    // so that a thousand rows never fill its message queue.
    void keep(std::size_t row, const RowResult& result) {
        std::lock_guard lock(mutex);
        rows.emplace_back(row, result.text);
        wake();
    }
    void keep(const CheckOutcome& finished) {
        std::lock_guard lock(mutex);
        outcome = finished;
        wake();
    }
    void wake() {
        if (!wake_pending) {
            wake_pending = true;
            post_to_window_thread(window, [weak = weak_from_this()] {
                if (auto self = weak.lock()) {
                    self->show();
                }
            });
        }
    }

    // The window's thread: writes what was kept into the list; after the last row, enables the
    // window and puts the rows in display order.
    void show() {
        std::vector<std::pair<std::size_t, std::string>> shown;
        std::optional<CheckOutcome> finished;
        {
            std::lock_guard lock(mutex);
            shown.swap(rows);
            finished.swap(outcome);
            wake_pending = false;
        }
        for (const auto& [row, text] : shown) {
            list.set_cell_text(static_cast<int>(row), kDelayColumn, text);
        }
        if (!finished) {
            return;
        }
        EnableWindow(window, TRUE);
        // Each row's item value becomes its place in the display order, which the list sorts by.
        for (std::size_t place = 0; place < finished->order.size(); ++place) {
            list.set_item_value(static_cast<int>(finished->order[place]),
                                static_cast<std::int32_t>(place));
        }
        list.sort([](std::int32_t first, std::int32_t second) { return first - second; });
    }

    const HWND window;
    ListView list;
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::string>> rows;
    std::optional<CheckOutcome> outcome;
    bool wake_pending = false;
};

CheckRun::~CheckRun() {
    session_.reset();
}

void CheckRun::start(HWND window, ListView list, CheckRequest request) {
    session_.reset();  // a finished run's session; no callback of it comes after this
    results_ = std::make_shared<Results>(window, list);
    EnableWindow(window, FALSE);
    CheckCallbacks callbacks;
    Results& results = *results_;
    callbacks.on_row = [&results](std::size_t row, const RowResult& result) {
        results.keep(row, result);
    };
    callbacks.on_finished = [&results](const CheckOutcome& outcome) { results.keep(outcome); };
    session_ = std::make_unique<CheckSession>(std::move(request), std::move(callbacks));
}

void check_addresses(MainWindow& window, ProgramState& state) {
    Messages messages(state.catalogue.get(), state.language, false);
    ListView addresses = window.list(kAddressList);
    if (addresses.row_count() == 0) {
        show_message(messages.text("NoSelectHosts"), "Failure", BoxIcon::Question);
        return;
    }
    CheckRequest request;
    request.addresses = addresses.column_texts();
    request.mode = state.check_mode;
    request.port = state.check_port;
    request.texts = delay_texts(messages, state.check_mode);
    request.hides_delays = state.hides_delays;
    state.check_run.start(window.handle(), addresses, std::move(request));
}

}  // namespace quorvi::win
