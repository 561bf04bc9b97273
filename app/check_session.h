#pragma once
// A check session: every address of the shown entry measured at once in the background, a few
// times each. Each row's result is reported as it settles, then the whole outcome in display order.
// The caller keeps its own loop running meanwhile (the window program its message loop, the command
// line its progress line); nothing here processes window messages.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "identity/identity_check.h"
#include "identity/identity_result.h"
#include "latency/delay_column.h"
#include "latency/probe.h"

namespace quorvi {

struct CheckRequest {
    std::vector<std::string> addresses;
    CheckMode mode = CheckMode::Tcp;
    // The entry's port: what TCP mode connects to and what the identity test asks (443: TLS,
    // 80: HTTP, any other: not checked).
    std::int32_t port = 80;
    // The entry's names (UTF-8), which the identity test checks each answering address for.
    std::vector<std::string> names;
    // Whether to run the identity test after the samples; without it every row is NotChecked.
    bool identity = true;
    DelayTexts texts;
    bool hides_delays = false;
    // How long a sample may take: zero for the mode's own limit (1 s connect, 1.5 s echo).
    std::chrono::milliseconds limit{0};
    // Samples per address, 1 to kMaxSamples: one sample is a noisy figure, four show a queue or
    // a lost connection for what it is.
    int samples = kDefaultSamples;

    static constexpr int kDefaultSamples = 4;
};

struct CheckOutcome {
    std::vector<RowResult> rows;             // in row order
    std::vector<IdentityResult> identities;  // in row order
    std::vector<std::size_t> order;          // display order: serving rows first, then by delay
    std::chrono::duration<double> took{0};
    // What the run's figures cannot be trusted for: rows whose samples the system had no room
    // to send (naming what ran short), answers from this machine or its network
    // (answered_locally); empty when neither.
    std::string warning;
};

enum class CheckPhase { Samples, Identity };

// How far a check is: rows settled of the rows in the phase.
struct CheckProgress {
    CheckPhase phase = CheckPhase::Samples;
    std::size_t done = 0;
    std::size_t total = 0;
};

// Which rows a check cannot measure because this system has no way to send their echo requests.
enum class UnavailableRows { None, All, Ipv6 };

struct CheckCallbacks {
    // Each row, first with the measuring text and then with its result, on the session's own
    // threads (several at once): post it to your thread, do not block.
    std::function<void(std::size_t row, const RowResult& result)> on_row;
    // Each row's identity test result, once, on a session thread, after its samples.
    std::function<void(std::size_t row, const IdentityResult& result)> on_identity;
    // Once, after the last row, on a session thread.
    std::function<void(const CheckOutcome& outcome)> on_finished;
};

// The identity test as a session runs it: check_identities, or a test's own.
using IdentityCheck = std::function<void(
    std::span<const std::optional<IpAddress>> addresses, const IdentityRequest& request,
    const std::function<void(std::size_t row, IdentityResult result)>& settled)>;

class CheckSession {
  public:
    // Starts measuring and returns at once.
    CheckSession(CheckRequest request, CheckCallbacks callbacks);
    // The same with a probe of the caller's (tests measure with their own).
    CheckSession(CheckRequest request, CheckCallbacks callbacks, std::unique_ptr<Probe> probe);
    // And with an identity test of the caller's.
    CheckSession(CheckRequest request, CheckCallbacks callbacks, std::unique_ptr<Probe> probe,
                 IdentityCheck identity_check);
    // Cancels, if still running, and waits for the run's threads, the probes' included: the
    // sample limit at most.
    ~CheckSession();
    CheckSession(const CheckSession&) = delete;
    CheckSession& operator=(const CheckSession&) = delete;

    // Why every row, or every IPv6 row, will fail (no way to send echo requests of its kind
    // here), or the empty text.
    const std::string& unavailable_reason() const { return unavailable_reason_; }
    UnavailableRows unavailable_rows() const { return unavailable_rows_; }

    // Rows settled so far, of all.
    std::size_t settled() const;
    std::size_t total() const;
    // The phase running and its rows settled so far: the samples, then the identity test.
    CheckProgress progress() const;

    // Waits up to `timeout` for the end; the outcome once finished.
    bool wait_for(std::chrono::milliseconds timeout) const;
    // Blocks until the end; not after cancel.
    const CheckOutcome& wait() const;

    // No callback runs after this returns, and nothing the caller owns is touched again. The
    // run wakes and gives up its samples; it winds down on memory of its own, and the
    // destructor waits for it.
    void cancel();

  private:
    struct State;
    // The session's own thread: runs the check and reports its end.
    static void run(const std::shared_ptr<State>& state);
    // After the samples: each answering row's identity test, in row order.
    static std::vector<IdentityResult> run_identity_test(State& state,
                                                         const std::vector<RowResult>& rows);

    std::chrono::milliseconds limit_;  // of one sample
    std::shared_ptr<State> state_;
    std::string unavailable_reason_;
    UnavailableRows unavailable_rows_ = UnavailableRows::None;
    std::thread thread_;
};

}  // namespace quorvi
