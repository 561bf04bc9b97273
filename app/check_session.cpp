#include "app/check_session.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "latency/check_run.h"
#include "latency/icmp_echo_probe.h"
#include "latency/row_order.h"
#include "latency/socket_capacity.h"
#include "latency/tcp_connect_probe.h"
#include "latency/worker_thread.h"
#include "support/ipv6_address.h"

namespace quorvi {

// Shared by the session object and the thread that runs the check, which may outlive it.
struct CheckSession::State {
    State(CheckRequest&& request, CheckCallbacks&& callbacks)
        : addresses(std::move(request.addresses)),
          sampling{std::clamp(request.samples, 1, kMaxSamples), Sampling{}.spacing, cancel},
          texts(request.texts),
          column(std::move(request.texts), request.mode, request.hides_delays),
          callbacks(std::move(callbacks)) {}

    // Every callback runs under the mutex, so cancel() can wait for one in progress and then
    // shut the rest out.
    void report_row(std::size_t row, const RowResult& result) {
        if (result.state != RowState::Measuring) {
            settled.fetch_add(1);
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (!cancelled && callbacks.on_row) {
            callbacks.on_row(row, result);
        }
    }

    void finish(CheckOutcome&& result) {
        std::lock_guard<std::mutex> lock(mutex);
        outcome = std::move(result);
        finished = true;
        if (!cancelled && callbacks.on_finished) {
            callbacks.on_finished(outcome);
        }
        done.notify_all();
    }

    const std::vector<std::string> addresses;
    // Before the sampling, which hands it to the probe's threads.
    const std::shared_ptr<CheckCancel> cancel = std::make_shared<CheckCancel>();
    const Sampling sampling;
    const DelayTexts texts;  // the run's warnings
    std::unique_ptr<Probe> probe;
    const DelayColumn column;
    std::atomic<std::size_t> settled{0};

    mutable std::mutex mutex;
    mutable std::condition_variable done;
    CheckCallbacks callbacks;
    bool cancelled = false;
    bool finished = false;
    CheckOutcome outcome;
};

namespace {

std::string with_value(std::string text, std::string_view name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
    return text;
}

// Names what ran short when some rows' samples were not sent; empty when every sample went out.
std::string unsent_warning(const std::vector<RowResult>& rows, const DelayTexts& texts) {
    std::size_t short_rows = 0;
    std::optional<Shortage> shortage;
    for (const RowResult& row : rows) {
        if (row.unsent > 0) {
            ++short_rows;
            shortage = shortage.value_or(row.shortage.value_or(Shortage::Sockets));
        }
    }
    if (short_rows == 0) {
        return {};
    }
    std::string text = texts.threads_warning;
    if (shortage == Shortage::Sockets) {
        std::optional<std::uint64_t> limit = descriptor_limit();
        text = limit ? with_value(texts.sockets_limit_warning, "{limit}", std::to_string(*limit))
                     : texts.sockets_warning;
    }
    return with_value(text, "{rows}", std::to_string(short_rows));
}

std::chrono::milliseconds sample_limit(const CheckRequest& request) {
    if (request.limit.count() > 0) {
        return request.limit;
    }
    return request.mode == CheckMode::Tcp ? kConnectTimeout : kEchoTimeout;
}

std::unique_ptr<Probe> make_probe(const CheckRequest& request, std::string& unavailable_reason,
                                  UnavailableRows& unavailable_rows) {
    if (request.mode == CheckMode::Tcp) {
        return std::make_unique<TcpConnectProbe>(request.port, sample_limit(request));
    }
    auto echo = std::make_unique<IcmpEchoProbe>(sample_limit(request));
    bool has_ipv6_rows =
        std::any_of(request.addresses.begin(), request.addresses.end(),
                    [](const std::string& address) { return parse_ipv6(address).has_value(); });
    if (!echo->unavailable_reason().empty()) {
        unavailable_reason = echo->unavailable_reason();
        unavailable_rows = UnavailableRows::All;
    } else if (has_ipv6_rows && !echo->ipv6_unavailable_reason().empty()) {
        unavailable_reason = echo->ipv6_unavailable_reason();
        unavailable_rows = UnavailableRows::Ipv6;
    }
    return echo;
}

}  // namespace

CheckSession::CheckSession(CheckRequest request, CheckCallbacks callbacks)
    : CheckSession(std::move(request), std::move(callbacks), nullptr) {}

CheckSession::CheckSession(CheckRequest request, CheckCallbacks callbacks,
                           std::unique_ptr<Probe> probe)
    : limit_(sample_limit(request)) {
    if (!probe) {
        probe = make_probe(request, unavailable_reason_, unavailable_rows_);
    }
    state_ = std::make_shared<State>(std::move(request), std::move(callbacks));
    state_->probe = std::move(probe);
    thread_ = std::thread([state = state_] { run(state); });
}

CheckSession::~CheckSession() {
    cancel();
    // A cancelled run reports its last rows within a look step, or, for a sample the system
    // measures on its own thread, within the limit; the probes' threads then close their
    // sockets, which must happen while the caller's network session still lives.
    thread_.join();
    wait_for_worker_threads(limit_);
}

std::size_t CheckSession::settled() const {
    return state_->settled.load();
}

std::size_t CheckSession::total() const {
    return state_->addresses.size();
}

bool CheckSession::wait_for(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->done.wait_for(lock, timeout, [this] { return state_->finished; });
}

const CheckOutcome& CheckSession::wait() const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->finished; });
    return state_->outcome;
}

void CheckSession::cancel() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->cancelled = true;
    }
    state_->cancel->raise();
}

void CheckSession::run(const std::shared_ptr<State>& state) {
    auto started = std::chrono::steady_clock::now();
    CheckOutcome outcome;
    try {
        CheckRunHooks hooks;
        hooks.on_row = [&state](std::size_t row, const RowResult& result) {
            state->report_row(row, result);
        };
        outcome.rows =
            run_check(state->addresses, *state->probe, state->column, state->sampling, hooks);
    } catch (const std::exception&) {
        // Out of memory or threads: every row reads as failed rather than ending the process.
        outcome.rows.assign(state->addresses.size(),
                            state->column.failure(static_cast<std::size_t>(state->sampling.count)));
    }
    outcome.order = delay_order(outcome.rows);
    outcome.warning = unsent_warning(outcome.rows, state->texts);
    if (answered_locally(outcome.rows)) {
        outcome.warning +=
            (outcome.warning.empty() ? "" : "; ") + state->texts.local_answer_warning;
    }
    outcome.took = std::chrono::steady_clock::now() - started;
    state->finish(std::move(outcome));
}

}  // namespace quorvi
