#include "win/pin_watch.h"

#include "app/messages.h"
#include "app/pin_texts.h"
#include "app/reapplied_names.h"
#include "win/background_work.h"
#include "win/hosts_commands.h"
#include "win/message_box.h"

namespace quorvi::win {

namespace {

// A box or a command holding the window when a report comes: the look is made again this much
// later, so that no question lands in the middle of another one.
constexpr std::chrono::milliseconds kBusyRetry{500};

}  // namespace

PinWatch::PinWatch(MainWindow& window, ProgramState& state)
    : window_(window), state_(state), worker_([this] { run(); }) {}

PinWatch::~PinWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void PinWatch::look_after(std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(mutex_);
        due_ = std::chrono::steady_clock::now() + delay;
        target_ = state_.hosts_target;
    }
    wake_.notify_all();
}

void PinWatch::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!due_) {
            wake_.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < *due_) {
            wake_.wait_until(lock, *due_);
            continue;  // due now, stopped, or moved by a new look: the loop tells which
        }
        due_.reset();
        HostsTarget target = target_;
        lock.unlock();
        PinReview review = review_pins(target);
        bool record_whole = review.record == PinRecord::Status::Read;
        if (review.status == PinReview::Status::Read && (!review.all_in_place() || !record_whole)) {
            post_to_window_thread(window_.handle(), [this, review] { report(review); });
        }
        lock.lock();
    }
}

void PinWatch::report(const PinReview& review) {
    if (!IsWindowEnabled(window_.handle())) {
        look_after(kBusyRetry);
        return;
    }
    PinTexts texts(state_.language);
    if (review.record != PinRecord::Status::Read && !record_problem_told_) {
        // Once a run: the record stays as it is until the next apply keeps it aside.
        record_problem_told_ = true;
        Messages messages(state_.catalogue.get(), state_.language, false);
        show_message(messages.pin_record_problem(review), texts.record_problem_title(),
                     BoxIcon::Warning);
    }
    for (const PinReview::Item& item : review.pins) {
        auto key = std::make_pair(item.pin.entry.id, item.pin.applied_at);
        if (item.state == PinState::InPlace || declined_.contains(key)) {
            continue;
        }
        ReappliedNames names = reapplied_names(item.pin, state_.catalogue.get());
        if (names.names.empty()) {
            continue;  // the entry kept none of the names a rewrite may write
        }
        if (!ask_yes_no(texts.pin_lost(item, names.names), texts.pin_lost_title(),
                        BoxIcon::Warning)) {
            declined_.insert(key);
            continue;
        }
        apply_pin_again(window_, state_, item.pin, names.names);
    }
}

}  // namespace quorvi::win
