/*
 * Runs one latency check on its own thread and reports rows, identity results and the finish
 * through callbacks. CheckSession owns a shared State holding the request's settings, the probe,
 * the progress counters and the outcome. The thread runs the samples, then the identity test on
 * the rows that answered, then orders the rows and builds the warning before finish publishes the
 * outcome. The mutex guards the callbacks, the cancelled flag and the outcome, and wait() blocks
 * on the condition variable until finish sets finished.
 */
#include "app/check_session.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/check_order.h"
#include "latency/check_run.h"
#include "latency/icmp_echo_probe.h"
#include "latency/socket_capacity.h"
#include "latency/tcp_connect_probe.h"
#include "latency/worker_thread.h"
#include "support/domain_name_ascii.h"
#include "support/ipv6_address.h"

namespace quorvi {

// Shared by the session object and the thread that runs the check, which may outlive it.
struct CheckSession::State {
    // Any port outside 1..65535, such as 0 or 70000, becomes 0. Samples are clamped to
    // 1..kMaxSamples with the default spacing. texts is declared before column, so it is copied
    // before column takes the moved texts.
    State(CheckRequest&& request, CheckCallbacks&& callbacks, IdentityCheck&& check)
        : addresses(std::move(request.addresses)),
          identity(request.identity),
          identity_port(request.port > 0 && request.port <= 65535
                            ? static_cast<std::uint16_t>(request.port)
                            : std::uint16_t{0}),
          identity_names(ascii_names(request.names)),
          identity_check(std::move(check)),
          sampling{std::clamp(request.samples, 1, kMaxSamples), Sampling{}.spacing, cancel},
          texts(request.texts),
          column(std::move(request.texts), request.mode, request.hides_delays),
          callbacks(std::move(callbacks)) {}

    // Every callback runs under the mutex, so cancel() can wait for one in progress and then
    // shut the rest out.
    void report_row(std::size_t row, const RowResult& result) {
        // The atomic counter is updated outside the lock, and progress() reads it without the
        // mutex.
        if (result.state != RowState::Measuring) {
            settled.fetch_add(1);
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (!cancelled && callbacks.on_row) {
            callbacks.on_row(row, result);
        }
    }

    void report_identity(std::size_t row, const IdentityResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cancelled && callbacks.on_identity) {
            callbacks.on_identity(row, result);
        }
    }

    // The outcome is stored and finished is set even after a cancel, so wait() still returns; only
    // the callback is skipped.
    void finish(CheckOutcome&& result) {
        std::lock_guard<std::mutex> lock(mutex);
        outcome = std::move(result);
        finished = true;
        if (!cancelled && callbacks.on_finished) {
            callbacks.on_finished(outcome);
        }
        done.notify_all();
    }

    // Only names with an ASCII form can be asked for over TLS, as only they can be pinned.
    static std::vector<std::string> ascii_names(const std::vector<std::string>& names) {
        // Names without an ASCII form are dropped, so identity_names can be shorter than the
        // request's names.
        std::vector<std::string> ascii;
        for (const std::string& name : names) {
            if (std::optional<std::string> converted = domain_name_to_ascii(name)) {
                ascii.push_back(std::move(*converted));
            }
        }
        return ascii;
    }

    const std::vector<std::string> addresses;
    const bool identity;
    const std::uint16_t identity_port;  // 0 for a port no identity test can ask
    const std::vector<std::string> identity_names;
    const IdentityCheck identity_check;
    // Before the sampling, which hands it to the probe's threads.
    const std::shared_ptr<CheckCancel> cancel = std::make_shared<CheckCancel>();
    const Sampling sampling;
    const DelayTexts texts;  // the run's warnings
    std::unique_ptr<Probe> probe;
    const DelayColumn column;
    // Counts the rows reported in any state other than Measuring.
    std::atomic<std::size_t> settled{0};
    // Switches to Identity when the identity test starts, which changes what progress() reports.
    std::atomic<CheckPhase> phase{CheckPhase::Samples};
    std::atomic<std::size_t> identities_settled{0};
    std::atomic<std::size_t> identities_total{0};

    mutable std::mutex mutex;
    mutable std::condition_variable done;
    CheckCallbacks callbacks;
    bool cancelled = false;
    bool finished = false;
    CheckOutcome outcome;
};

namespace {

// Every occurrence is replaced. The search resumes after the inserted value, so a value containing
// the name is not rewritten again; for example, "{rows} rows" with "3" gives "3 rows".
std::string with_value(std::string text, std::string_view name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
    return text;
}

// Names what ran short when some rows' samples were not sent; empty when every sample went out.
std::string unsent_warning(const std::vector<RowResult>& rows, const DelayTexts& texts) {
    // The shortage kept is the first short row's, or Sockets when that row names none. Later rows
    // only add to the count.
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
    // The threads text is used unless that shortage is Sockets. The sockets text includes the
    // descriptor limit when one is known.
    if (shortage == Shortage::Sockets) {
        std::optional<std::uint64_t> limit = descriptor_limit();
        text = limit ? with_value(texts.sockets_limit_warning, "{limit}", std::to_string(*limit))
                     : texts.sockets_warning;
    }
    return with_value(text, "{rows}", std::to_string(short_rows));
}

std::chrono::milliseconds sample_limit(const CheckRequest& request) {
    // A limit of zero or less falls back to the mode's default timeout.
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
    // A reason covering all rows takes precedence. The IPv6 reason applies only when some address
    // parses as IPv6. A TCP probe never sets either reason.
    if (!echo->unavailable_reason().empty()) {
        unavailable_reason = echo->unavailable_reason();
        unavailable_rows = UnavailableRows::All;
    } else if (has_ipv6_rows && !echo->ipv6_unavailable_reason().empty()) {
        unavailable_reason = echo->ipv6_unavailable_reason();
        unavailable_rows = UnavailableRows::Ipv6;
    }
    return echo;
}

// Whether a row answered at least one sample, which is what earns it the identity test.
bool answered(const RowResult& row) {
    // Normal counts as answered, even though check_order does not rank such rows by verdict.
    return row.state == RowState::Measured || row.state == RowState::Normal;
}

}  // namespace

CheckSession::CheckSession(CheckRequest request, CheckCallbacks callbacks)
    : CheckSession(std::move(request), std::move(callbacks), nullptr) {}

CheckSession::CheckSession(CheckRequest request, CheckCallbacks callbacks,
                           std::unique_ptr<Probe> probe)
    : CheckSession(std::move(request), std::move(callbacks), std::move(probe), check_identities) {}

CheckSession::CheckSession(CheckRequest request, CheckCallbacks callbacks,
                           std::unique_ptr<Probe> probe, IdentityCheck identity_check)
    : limit_(sample_limit(request)) {
    // When the caller supplies a probe, it is used as given and the unavailable reason stays
    // empty. The request is read for limit_ and the probe before it is moved into State.
    if (!probe) {
        probe = make_probe(request, unavailable_reason_, unavailable_rows_);
    }
    state_ = std::make_shared<State>(std::move(request), std::move(callbacks),
                                     std::move(identity_check));
    state_->probe = std::move(probe);
    // The thread holds its own shared_ptr, so State stays alive for as long as the thread needs
    // it.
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

CheckProgress CheckSession::progress() const {
    // During the identity test, progress counts identity results instead of rows.
    if (state_->phase.load() == CheckPhase::Identity) {
        return {CheckPhase::Identity, state_->identities_settled.load(),
                state_->identities_total.load()};
    }
    return {CheckPhase::Samples, settled(), total()};
}

bool CheckSession::wait_for(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    // Returns true only if finish ran within the timeout.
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
        // The flag is set under the mutex, so no callback starts after cancel() returns. Raising
        // the shared cancel then asks the probe and identity threads to stop.
        state_->cancelled = true;
    }
    state_->cancel->raise();
}

std::vector<IdentityResult> CheckSession::run_identity_test(State& state,
                                                            const std::vector<RowResult>& rows) {
    // Every row starts as not checked, carrying the count of ASCII names. Rows that are never
    // tested or never settled keep that result.
    IdentityResult not_checked;
    not_checked.names = state.identity_names.size();
    std::vector<IdentityResult> identities(rows.size(), not_checked);
    // With the test off or already cancelled, the phase stays Samples and the rows are returned
    // unchanged.
    if (!state.identity || state.cancel->raised()) {
        return identities;
    }
    std::vector<std::optional<IpAddress>> addresses(rows.size());
    std::size_t tested = 0;
    // Only rows that answered and whose address parses as IP are tested. For example, with five
    // rows of which three answered and one of those is no IP address, the total is 2.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (answered(rows[row])) {
            addresses[row] = parse_ip_address(state.addresses[row]);
            tested += addresses[row].has_value() ? 1 : 0;
        }
    }
    state.identities_total = tested;
    state.phase = CheckPhase::Identity;
    IdentityRequest request;
    request.port = state.identity_port;
    request.names = state.identity_names;
    request.cancel = state.cancel;
    try {
        state.identity_check(addresses, request, [&](std::size_t row, IdentityResult result) {
            // Out-of-range rows are ignored. Only rows that had an address advance the identity
            // progress.
            if (row >= identities.size()) {
                return;
            }
            if (addresses[row]) {
                state.identities_settled.fetch_add(1);
            }
            state.report_identity(row, result);
            identities[row] = std::move(result);
        });
    } catch (const std::exception&) {
        // Out of memory or sockets: the rows not settled read as not checked.
    }
    return identities;
}

void CheckSession::run(const std::shared_ptr<State>& state) {
    auto started = std::chrono::steady_clock::now();
    CheckOutcome outcome;
    try {
        CheckRunHooks hooks;
        hooks.on_row = [&state](std::size_t row, const RowResult& result) {
            state->report_row(row, result);
        };
        // Each row report goes through report_row, so it is counted and passed on under the mutex.
        outcome.rows =
            run_check(state->addresses, *state->probe, state->column, state->sampling, hooks);
    } catch (const std::exception&) {
        // Out of memory or threads: every row reads as failed rather than ending the process.
        outcome.rows.assign(state->addresses.size(),
                            state->column.failure(static_cast<std::size_t>(state->sampling.count)));
    }
    // Identity results come before ordering, because check_order ranks measured rows by their
    // verdicts.
    outcome.identities = run_identity_test(*state, outcome.rows);
    outcome.order = check_order(outcome.rows, outcome.identities);
    outcome.warning = unsent_warning(outcome.rows, state->texts);
    if (answered_locally(outcome.rows)) {
        // The local-answer warning is joined to any unsent-sample warning with "; ".
        outcome.warning +=
            (outcome.warning.empty() ? "" : "; ") + state->texts.local_answer_warning;
    }
    // took spans both the samples and the identity test.
    outcome.took = std::chrono::steady_clock::now() - started;
    state->finish(std::move(outcome));
}

}  // namespace quorvi
