#include "win/check_run.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "app/delay_texts.h"
#include "app/messages.h"
#include "support/wide_text.h"
#include "win/background_work.h"
#include "win/main_window.h"
#include "win/message_box.h"
#include "win/program_state.h"

namespace quorvi::win {

namespace {

// The address list's figure columns.
constexpr int kDelayColumn = 2;
constexpr int kLossColumn = 3;
constexpr int kJitterColumn = 4;
constexpr std::chrono::milliseconds kProgressStep{100};
constexpr std::size_t kRowsPerShow = 200;

// The warning row of the notice list starts with the mark the flagged rows carry.
std::string warning_notice(std::string_view warning) {
    return std::string(kLocalAnswerMark.substr(1)) + " " + std::string(warning);
}

void remove_warning_notices(MainWindow& window) {
    std::vector<std::string> notices = window.notices();
    std::erase_if(notices, [](const std::string& notice) { return is_check_warning(notice); });
    if (notices.size() != window.notices().size()) {
        window.set_notices(std::move(notices));
    }
}

}  // namespace

struct CheckRun::Results : std::enable_shared_from_this<Results> {
    Results(MainWindow& window, std::string label, std::size_t total)
        : window(window), list(window.list(kAddressList)), label(std::move(label)), total(total) {}

    // Session threads: keeps the result and wakes the window's thread once for all kept so far,
    // so that a thousand rows never fill its message queue.
    void keep(std::size_t row, const RowResult& result) {
        std::lock_guard lock(mutex);
        rows.emplace_back(row, result);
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
            post_show();
        }
    }
    void post_show() {
        post_to_window_thread(window.handle(), [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->show();
            }
        });
    }

    // The window's thread: writes what was kept into the list and the progress into the tips
    // line; after the last row, enables the window, puts the rows in display order and adds the
    // run's warnings to the notice list.
    void show() {
        std::vector<std::pair<std::size_t, RowResult>> shown;
        std::optional<CheckOutcome> finished;
        {
            std::lock_guard lock(mutex);
            // A few hundred rows at a time: under Wine a thousand take most of a second, and a
            // close of the window waits behind them.
            auto taken = static_cast<std::ptrdiff_t>(std::min(rows.size(), kRowsPerShow));
            shown.assign(std::make_move_iterator(rows.begin()),
                         std::make_move_iterator(rows.begin() + taken));
            rows.erase(rows.begin(), rows.begin() + taken);
            if (rows.empty()) {
                finished.swap(outcome);
                wake_pending = false;
            } else {
                post_show();  // the rest after what else came meanwhile
            }
        }
        for (const auto& [row, result] : shown) {
            int index = static_cast<int>(row);
            std::string delay = result.text;
            if (result.local_answer) {
                delay += kLocalAnswerMark;
            }
            list.set_cell_text(index, kDelayColumn, delay);
            list.set_cell_text(index, kLossColumn, loss_text(result));
            list.set_cell_text(index, kJitterColumn, jitter_text(result));
            settled += result.state != RowState::Measuring;
        }
        auto now = std::chrono::steady_clock::now();
        if (!finished && now - progress_shown >= kProgressStep) {
            progress_shown = now;
            window.set_control_text(
                kStatusLabel, label + " " + std::to_string(settled) + "/" + std::to_string(total));
        }
        if (!finished) {
            return;
        }
        window.set_control_text(kStatusLabel, tips);
        EnableWindow(window.handle(), TRUE);
        // Each row's item value becomes its place in the display order, which the list sorts by.
        for (std::size_t place = 0; place < finished->order.size(); ++place) {
            list.set_item_value(static_cast<int>(finished->order[place]),
                                static_cast<std::int32_t>(place));
        }
        list.sort([](std::int32_t first, std::int32_t second) { return first - second; });
        std::vector<std::string> warnings;
        for (std::string_view warning : {unavailable_notice, std::string_view(finished->warning)}) {
            if (!warning.empty()) {
                warnings.push_back(warning_notice(warning));
            }
        }
        if (!warnings.empty()) {
            std::vector<std::string> notices = window.notices();
            notices.insert(notices.begin(), warnings.begin(), warnings.end());
            window.set_notices(std::move(notices));
        }
    }

    MainWindow& window;
    ListView list;
    const std::string label;
    const std::size_t total;
    std::string tips;  // the tips line's own text, back after the run
    // Why some rows could not be measured at all (no echo of their kind here), or empty.
    std::string_view unavailable_notice;
    std::size_t settled = 0;
    std::chrono::steady_clock::time_point progress_shown{};
    std::mutex mutex;
    std::vector<std::pair<std::size_t, RowResult>> rows;
    std::optional<CheckOutcome> outcome;
    bool wake_pending = false;
};

CheckRun::~CheckRun() {
    stop();
}

void CheckRun::stop() {
    session_.reset();
}

void CheckRun::cancel() {
    if (session_) {
        session_->cancel();
    }
}

void CheckRun::start(MainWindow& window, CheckRequest request, std::string progress_label,
                     Language language) {
    session_.reset();  // a finished run's session; no callback of it comes after this
    results_ =
        std::make_shared<Results>(window, std::move(progress_label), request.addresses.size());
    // Tips may run to many lines: read whole, however long.
    HWND tips_line = window.control(kStatusLabel);
    std::wstring tips(static_cast<std::size_t>(GetWindowTextLengthW(tips_line)) + 1, L'\0');
    tips.resize(static_cast<std::size_t>(
        GetWindowTextW(tips_line, tips.data(), static_cast<int>(tips.size()))));
    results_->tips = utf8_from_wide(tips);
    remove_warning_notices(window);
    EnableWindow(window.handle(), FALSE);
    CheckCallbacks callbacks;
    Results& results = *results_;
    callbacks.on_row = [&results](std::size_t row, const RowResult& result) {
        results.keep(row, result);
    };
    callbacks.on_finished = [&results](const CheckOutcome& outcome) { results.keep(outcome); };
    session_ = std::make_unique<CheckSession>(std::move(request), std::move(callbacks));
    // Read on this thread, before any result can be shown here.
    results.unavailable_notice = echo_unavailable_notice(language, session_->unavailable_rows());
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
    state.check_run.start(window, std::move(request), messages.text("Process"), state.language);
}

void clear_check_figures(MainWindow& window) {
    ListView addresses = window.list(kAddressList);
    for (int row = 0, count = addresses.row_count(); row < count; ++row) {
        for (int column : {kDelayColumn, kLossColumn, kJitterColumn}) {
            addresses.set_cell_text(row, column, "");
        }
    }
    remove_warning_notices(window);
}

bool is_check_warning(std::string_view notice) {
    return notice.starts_with(kLocalAnswerMark.substr(1));
}

bool confirm_apply_of_row(MainWindow& window, const ProgramState& state, int row) {
    Messages messages(state.catalogue.get(), state.language, false);
    ListView addresses = window.list(kAddressList);
    std::string delay = addresses.cell_text(row, kDelayColumn);
    bool local = delay.ends_with(kLocalAnswerMark);
    bool failed = !delay.empty() && delay == delay_texts(messages, state.check_mode).failure;
    if (!local && !failed) {
        return true;
    }
    return ask_yes_no(untrusted_apply_question(state.language, addresses.cell_text(row), local),
                      untrusted_apply_title(state.language), BoxIcon::Warning);
}

}  // namespace quorvi::win
