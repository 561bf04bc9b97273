#include "win/check_run.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "app/delay_texts.h"
#include "app/identity_texts.h"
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
constexpr int kServesColumn = 5;
constexpr std::chrono::milliseconds kProgressStep{100};
constexpr std::size_t kRowsPerShow = 200;

// The warning row of the notice list starts with the mark the flagged rows carry.
std::string warning_notice(std::string_view warning) {
    return std::string(kLocalAnswerMark.substr(1)) + " " + std::string(warning);
}

std::string fraction(std::size_t done, std::size_t total) {
    return std::to_string(done) + "/" + std::to_string(total);
}

// A list row's identity result, with the address it was for.
struct ShownIdentity {
    std::string address;
    IdentityResult result;
};

// Whether the identity test found that the row does not serve the entry.
bool fails_identity(const IdentityResult& result) {
    return result.verdict != IdentityVerdict::NotChecked && !verdict_serves(result.verdict);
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
    Results(MainWindow& window, std::string label, std::vector<std::string> addresses,
            Language language)
        : window(window),
          list(window.list(kAddressList)),
          label(std::move(label)),
          addresses(std::move(addresses)),
          total(this->addresses.size()),
          identity_texts(language) {}

    // Session threads: keeps the result and wakes the window's thread once for all kept so far,
    // so that a thousand rows never fill its message queue.
    void keep(std::size_t row, const RowResult& result) {
        std::lock_guard lock(mutex);
        rows.emplace_back(row, result);
        wake();
    }
    void keep(std::size_t row, const IdentityResult& result) {
        std::lock_guard lock(mutex);
        identities.emplace_back(row, result);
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
        std::vector<std::pair<std::size_t, IdentityResult>> identities_shown;
        std::optional<CheckOutcome> finished;
        {
            std::lock_guard lock(mutex);
            identities_shown.swap(identities);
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
        for (const auto& [row, result] : identities_shown) {
            list.set_cell_text(static_cast<int>(row), kServesColumn, identity_texts.cell(result));
        }
        auto now = std::chrono::steady_clock::now();
        if (!finished && now - progress_shown >= kProgressStep) {
            progress_shown = now;
            window.set_control_text(kStatusLabel, progress_text());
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
        keep_shown_identities(*finished);
        // The rows that do not serve the entry, in display order, each with why.
        for (const ShownIdentity& row : shown_identities) {
            if (fails_identity(row.result)) {
                warnings.push_back(
                    warning_notice(row.address + ": " + identity_texts.detail(row.result)));
            }
        }
        if (!warnings.empty()) {
            std::vector<std::string> notices = window.notices();
            notices.insert(notices.begin(), warnings.begin(), warnings.end());
            window.set_notices(std::move(notices));
        }
    }

    // During the identity test its own label and count, else the samples'.
    std::string progress_text() const {
        if (session) {
            CheckProgress progress = session->progress();
            if (progress.phase == CheckPhase::Identity) {
                return identity_texts.progress_label() + " " +
                       fraction(progress.done, progress.total);
            }
        }
        return label + " " + fraction(settled, total);
    }

    // The rows are in display order now: each list row's identity result beside its address,
    // so that Apply can ask about the row the user picked.
    void keep_shown_identities(const CheckOutcome& finished) {
        shown_identities.clear();
        if (finished.identities.size() != finished.rows.size()) {
            return;  // the run tested nothing
        }
        for (std::size_t row : finished.order) {
            shown_identities.push_back({addresses[row], finished.identities[row]});
        }
    }

    MainWindow& window;
    ListView list;
    const std::string label;
    const std::vector<std::string> addresses;  // in row order
    const std::size_t total;
    const IdentityTexts identity_texts;
    // The run's session while it lives, for the progress of its identity test.
    const CheckSession* session = nullptr;
    std::vector<ShownIdentity> shown_identities;  // by list row, after the run
    std::string tips;                             // the tips line's own text, back after the run
    // Why some rows could not be measured at all (no echo of their kind here), or empty.
    std::string_view unavailable_notice;
    std::size_t settled = 0;
    std::chrono::steady_clock::time_point progress_shown{};
    std::mutex mutex;
    std::vector<std::pair<std::size_t, RowResult>> rows;
    std::vector<std::pair<std::size_t, IdentityResult>> identities;
    std::optional<CheckOutcome> outcome;
    bool wake_pending = false;
};

CheckRun::~CheckRun() {
    stop();
}

void CheckRun::stop() {
    if (results_) {
        results_->session = nullptr;
    }
    session_.reset();
}

void CheckRun::cancel() {
    if (session_) {
        session_->cancel();
    }
}

void CheckRun::start(MainWindow& window, CheckRequest request, std::string progress_label,
                     Language language) {
    stop();  // a finished run's session; no callback of it comes after this
    // The last run's verdicts go, so that a row this run does not test shows none; only the
    // tested rows are touched, as a thousand cells cost a moment under Wine.
    if (results_) {
        for (std::size_t row = 0; row < results_->shown_identities.size(); ++row) {
            if (results_->shown_identities[row].result.verdict != IdentityVerdict::NotChecked) {
                results_->list.set_cell_text(static_cast<int>(row), kServesColumn, "");
            }
        }
    }
    results_ =
        std::make_shared<Results>(window, std::move(progress_label), request.addresses, language);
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
    callbacks.on_identity = [&results](std::size_t row, const IdentityResult& result) {
        results.keep(row, result);
    };
    callbacks.on_finished = [&results](const CheckOutcome& outcome) { results.keep(outcome); };
    session_ = std::make_unique<CheckSession>(std::move(request), std::move(callbacks));
    results.session = session_.get();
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
    request.names = state.domains;
    request.identity = true;
    state.check_run.start(window, std::move(request), messages.text("Process"), state.language);
}

const IdentityResult* CheckRun::identity_of_row(int row, std::string_view address) const {
    if (!results_ || row < 0 ||
        static_cast<std::size_t>(row) >= results_->shown_identities.size()) {
        return nullptr;
    }
    const ShownIdentity& shown = results_->shown_identities[static_cast<std::size_t>(row)];
    return shown.address == address ? &shown.result : nullptr;
}

void CheckRun::forget_identities() {
    if (results_) {
        results_->shown_identities.clear();
    }
}

void clear_check_figures(MainWindow& window, CheckRun& run) {
    ListView addresses = window.list(kAddressList);
    for (int row = 0, count = addresses.row_count(); row < count; ++row) {
        for (int column : {kDelayColumn, kLossColumn, kJitterColumn, kServesColumn}) {
            addresses.set_cell_text(row, column, "");
        }
    }
    remove_warning_notices(window);
    run.forget_identities();
}

bool is_check_warning(std::string_view notice) {
    return notice.starts_with(kLocalAnswerMark.substr(1));
}

bool confirm_apply_of_row(MainWindow& window, const ProgramState& state, int row) {
    Messages messages(state.catalogue.get(), state.language, false);
    ListView addresses = window.list(kAddressList);
    // An address that does not serve the entry's names breaks it once applied: the stronger
    // reason, asked about first.
    if (const IdentityResult* identity =
            state.check_run.identity_of_row(row, addresses.cell_text(row));
        identity && fails_identity(*identity)) {
        return ask_yes_no(IdentityTexts(state.language).apply_question(*identity),
                          untrusted_apply_title(state.language), BoxIcon::Warning);
    }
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
