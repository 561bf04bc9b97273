/*
 * Exercises a check session by giving it fake probes and fake identity tests, then checking what
 * it reports per row, the ordered outcome, its warnings, its progress, and how cancelling or
 * destroying it ends its threads. Each test builds a request with request_for, adjusts a few
 * fields, and constructs a CheckSession with callbacks and, optionally, a probe and an identity
 * function. HeldProbe's shared gate keeps samples blocked inside measure until a test opens it, so
 * the session can be cancelled or destroyed mid-run. LateCalls and the test-local counters only
 * count callbacks that start after cancel has returned, which must stay at zero.
 */
#include "app/check_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "identity/identity_check.h"
#include "latency/icmp_echo_probe.h"
#include "latency/socket_capacity.h"
#include "latency/worker_thread.h"
#include "test_listener.h"

namespace quorvi {
namespace {

// Answers "ms=N" addresses with N once released; anything else gets no answer.
class HeldProbe : public Probe {
  public:
    // Counts itself in flight before blocking and out after the gate opens, so a test can tell how
    // many samples are held inside the probe at a moment.
    ProbeResult measure(const std::string& address) const override {
        ++*in_flight_;
        std::unique_lock<std::mutex> lock(gate_->mutex);
        // The predicate covers spurious wakeups and a release that comes before this call starts
        // waiting.
        gate_->opened.wait(lock, [this] { return gate_->open; });
        --*in_flight_;
        if (address.starts_with("ms=")) {
            // For "ms=30", substr(3) is "30", so the row answers 30; any other address falls
            // through to no answer.
            return std::stoi(address.substr(3));
        }
        return std::nullopt;
    }

    // Shared with the probe's threads, which may outlive the probe.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        // Setting the flag under the mutex before notify_all means a waiter that checks the
        // predicate cannot miss the release, and every held sample wakes.
        void release() {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            opened.notify_all();
        }
    };
    // Held through shared_ptr so a test can copy the gate before the probe is moved into the
    // session, and it stays valid for threads that end later.
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::shared_ptr<std::atomic<int>> in_flight_ = std::make_shared<std::atomic<int>>(0);
};

// Only the addresses, the four display texts and the identity switch are set; every other field
// keeps CheckRequest's defaults, which individual tests override.
CheckRequest request_for(std::vector<std::string> addresses) {
    CheckRequest request;
    request.addresses = std::move(addresses);
    request.texts = {"Measuring...", "Connection failed", "Normal", ""};
    // The samples' tests answer addresses outside this machine from fakes; the identity test
    // would reach them for real.
    request.identity = false;
    return request;
}

// Expected order {2, 0, 1}: "ms=5" is fastest, then "ms=30", and the failed "silent" row comes
// last.
TEST(CheckSession, ReportsEveryRowThenTheOrderedOutcome) {
    auto probe = std::make_unique<HeldProbe>();
    std::shared_ptr<HeldProbe::Gate> gate = probe->gate_;
    std::mutex mutex;
    std::map<std::size_t, std::vector<std::string>> reports;
    std::atomic<int> finished_calls{0};
    CheckCallbacks callbacks;
    callbacks.on_row = [&](std::size_t row, const RowResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        reports[row].push_back(result.text);
    };
    callbacks.on_finished = [&](const CheckOutcome&) { ++finished_calls; };
    CheckSession session(request_for({"ms=30", "silent", "ms=5"}), callbacks, std::move(probe));
    // With the gate still closed no sample can settle, so the session cannot have finished yet.
    EXPECT_FALSE(session.wait_for(std::chrono::milliseconds(0)));
    gate->release();

    const CheckOutcome& outcome = session.wait();
    EXPECT_EQ(outcome.order, (std::vector<std::size_t>{2, 0, 1}));
    EXPECT_EQ(outcome.rows[1].text, "Connection failed");
    EXPECT_EQ(session.settled(), 3u);
    // on_finished must fire exactly once, even though wait() is also used to get the outcome.
    EXPECT_EQ(finished_calls.load(), 1);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(reports[0], (std::vector<std::string>{"Measuring...", "30"}));
    EXPECT_EQ(reports[1], (std::vector<std::string>{"Measuring...", "Connection failed"}));
}

// Counts the callbacks that begin after the session was cancelled.
struct LateCalls {
    // Set by the test only after cancel() returns, so callbacks already running during cancel are
    // not counted as late.
    std::atomic<bool> cancelled{false};
    std::atomic<int> count{0};

    CheckCallbacks callbacks() {
        CheckCallbacks callbacks;
        callbacks.on_row = [this](std::size_t, const RowResult&) { count_if_late(); };
        callbacks.on_finished = [this](const CheckOutcome&) { count_if_late(); };
        return callbacks;
    }
    void count_if_late() {
        if (cancelled) {
            ++count;
        }
    }
};

// Cancel is called while every sample is still blocked on the closed gate; it must return within
// 100 ms rather than wait for them.
TEST(CheckSession, CancelReturnsAtOnceAndSilencesTheCallbacks) {
    auto probe = std::make_unique<HeldProbe>();
    std::shared_ptr<HeldProbe::Gate> gate = probe->gate_;
    LateCalls late;
    CheckSession session(request_for({"ms=1", "ms=2", "silent"}), late.callbacks(),
                         std::move(probe));

    auto started = std::chrono::steady_clock::now();
    session.cancel();
    late.cancelled = true;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));

    // Opening the gate after cancel lets the blocked measures return; their results must not reach
    // on_row or on_finished.
    gate->release();
    session.wait();
    EXPECT_EQ(late.count.load(), 0) << "no row or end reported after cancel";
}

TEST(CheckSession, EndsOnlyAfterTheRunsThreads) {
    // Closing the window mid-check: the session goes while samples are being measured. It
    // returns only once every thread of the run has ended, so that none outlives the network
    // session or the memory the callbacks point at.
    auto probe = std::make_unique<HeldProbe>();
    std::shared_ptr<HeldProbe::Gate> gate = probe->gate_;
    std::shared_ptr<std::atomic<int>> in_flight = probe->in_flight_;
    LateCalls late;
    auto session = std::make_unique<CheckSession>(request_for({"ms=1", "silent"}), late.callbacks(),
                                                  std::move(probe));
    // Both rows' first samples are being measured when the session goes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Spin until both rows' first samples are blocked in measure, bounded by a five-second
    // deadline so a broken session fails the assert instead of hanging.
    while (in_flight->load() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(in_flight->load(), 2);
    // The gate is opened from another thread 200 ms later because reset() blocks until the run's
    // threads end, and those threads cannot end while measure is still waiting on the gate.
    std::thread opener([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gate->release();
    });
    session.reset();
    late.cancelled = true;
    // Zero in flight after reset shows the destructor waited for every measure call to return.
    EXPECT_EQ(in_flight->load(), 0) << "a sample still being measured";
    // A zero timeout asks whether any worker thread is still running right now, without waiting.
    EXPECT_TRUE(wait_for_worker_threads(std::chrono::milliseconds(0))) << "a thread still runs";
    opener.join();
    EXPECT_EQ(late.count.load(), 0);
}

// Forty rows share one silent address with a ten-second limit, so without the cancellation the run
// would outlast the one-second bound below.
TEST(CheckSession, CancelWakesTheRunsWaits) {
    // Every row silent with a long limit: only the cancellation can end the run early.
    SilentListener filtered("127.0.0.4");
    ASSERT_TRUE(filtered.silent());
    CheckRequest request = request_for(std::vector<std::string>(40, "127.0.0.4"));
    request.port = filtered.port();
    request.limit = std::chrono::milliseconds(10000);
    auto session = std::make_unique<CheckSession>(request, CheckCallbacks{});
    // Whenever it comes, the cancellation ends the run; a moment in, connections are open and
    // later samples wait for their turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto started = std::chrono::steady_clock::now();
    session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_TRUE(wait_for_worker_threads(std::chrono::milliseconds(0)));
}

// Answers every sample with the figure its address is given, or not at all.
class FixedProbe : public Probe {
  public:
    explicit FixedProbe(std::map<std::string, double> answers) : answers_(std::move(answers)) {}
    ProbeResult measure(const std::string& address) const override {
        auto found = answers_.find(address);
        // An address missing from the map gets an empty ProbeResult, which the session treats as
        // no answer.
        return found == answers_.end() ? ProbeResult() : ProbeResult(found->second);
    }

  private:
    std::map<std::string, double> answers_;
};

TEST(CheckSession, SamplesPerAddressAndTheLocalAnswerWarning) {
    const std::map<std::string, double> answers{
        {"198.51.100.7", 0.1}, {"10.0.0.2", 0.1}, {"203.0.113.5", 40}, {"203.0.113.6", 60}};
    const struct {
        std::vector<std::string> addresses;
        int samples;
        std::size_t taken;
        bool warned;
    } cases[] = {
        {{"198.51.100.7", "203.0.113.5"}, CheckRequest::kDefaultSamples, 4, true},
        {{"198.51.100.7", "203.0.113.5", "203.0.113.6"}, 1, 1, false},
        {{"10.0.0.2", "203.0.113.5", "silent"}, 0, 1, false},
        {{"198.51.100.7", "silent"}, 11, kMaxSamples, true},
    };
    for (const auto& c : cases) {
        CheckRequest request = request_for(c.addresses);
        request.texts.local_answer_warning = "answered locally";
        request.samples = c.samples;
        request.limit = std::chrono::milliseconds(1);
        CheckSession session(request, {}, std::make_unique<FixedProbe>(answers));
        const CheckOutcome& outcome = session.wait();
        ASSERT_EQ(outcome.rows.size(), c.addresses.size());
        for (const RowResult& row : outcome.rows) {
            EXPECT_EQ(row.samples.size(), c.taken) << c.samples << " asked";
        }
        // The first address is printed with a failure so the case can be told apart.
        EXPECT_EQ(outcome.warning, c.warned ? "answered locally" : "") << c.addresses[0];
    }
}

// Sends nothing for the rows of "short:sockets" and "short:threads", as a probe does that finds no
// socket or thread to spare; the others as FixedProbe.
class ShortProbe : public Probe {
  public:
    explicit ShortProbe(std::map<std::string, double> answers) : fixed_(std::move(answers)) {}
    ProbeResult measure(const std::string& address) const override {
        return fixed_.measure(address);
    }
    // Settles every sample synchronously on the caller's thread, in row then sample order; short
    // rows get an unsent outcome that names the shortage instead of a measurement.
    void start_all(std::span<const std::string> addresses, const Sampling& sampling,
                   SampleSettled settled) const override {
        for (std::size_t row = 0; row < addresses.size(); ++row) {
            for (int sample = 0; sample < sampling.count; ++sample) {
                if (addresses[row] == "short:sockets") {
                    settled(row, sample, SampleOutcome::unsent(Shortage::Sockets));
                } else if (addresses[row] == "short:threads") {
                    settled(row, sample, SampleOutcome::unsent(Shortage::Threads));
                } else {
                    settled(row, sample, fixed_.measure(addresses[row]));
                }
            }
        }
    }

  private:
    FixedProbe fixed_;
};

TEST(CheckSession, TheWarningNamesWhatRanShortWhenSamplesWereNotSent) {
    // The sockets warning includes the descriptor limit only where descriptor_limit yields one, so
    // the expected text is built either way.
    const std::optional<std::uint64_t> limit = descriptor_limit();
    const std::string short_of_sockets =
        limit ? "1 rows: sockets, limit " + std::to_string(*limit) : "1 rows: sockets";
    // "{rows}" and "{limit}" in the texts are filled in by the session: two thread-short rows give
    // "2 rows: threads", and the local-answer warning is joined after a "; ".
    const struct {
        std::vector<std::string> addresses;
        std::string warning;
    } cases[] = {
        {{"203.0.113.5", "short:sockets"}, short_of_sockets},
        {{"short:threads", "203.0.113.5", "short:threads"}, "2 rows: threads"},
        {{"198.51.100.7", "short:sockets"}, short_of_sockets + "; answered locally"},
        {{"203.0.113.5", "203.0.113.6"}, ""},
    };
    for (const auto& c : cases) {
        CheckRequest request = request_for(c.addresses);
        request.texts.local_answer_warning = "answered locally";
        request.texts.not_measured = "Not measured";
        request.texts.sockets_limit_warning = "{rows} rows: sockets, limit {limit}";
        request.texts.sockets_warning = "{rows} rows: sockets";
        request.texts.threads_warning = "{rows} rows: threads";
        request.samples = 2;
        CheckSession session(request, {},
                             std::make_unique<ShortProbe>(std::map<std::string, double>{
                                 {"198.51.100.7", 0.1}, {"203.0.113.5", 40}}));
        const CheckOutcome& outcome = session.wait();
        EXPECT_EQ(outcome.warning, c.warning) << c.addresses[0];
        for (std::size_t row = 0; row < c.addresses.size(); ++row) {
            // Every row whose samples were never sent must end NotMeasured with the not_measured
            // text, and no other row may.
            bool short_row = c.addresses[row].starts_with("short:");
            EXPECT_EQ(outcome.rows[row].state == RowState::NotMeasured, short_row)
                << c.addresses[row];
            EXPECT_EQ(outcome.rows[row].text == "Not measured", short_row) << c.addresses[row];
        }
    }
}

// Where this system cannot send ICMPv6 echo requests (Wine has no such functions), a check with
// IPv6 rows says why; one of IPv4 rows only does not.
TEST(CheckSession, SaysWhyIpv6RowsCannotBeEchoed) {
    IcmpEchoProbe echo;
    // Skips where ICMP echo cannot be used at all, since neither session could then say anything
    // about IPv6 alone.
    if (!echo.unavailable_reason().empty()) {
        GTEST_SKIP() << echo.unavailable_reason();
    }
    CheckRequest request = request_for({"127.0.0.1", "::1"});
    request.mode = CheckMode::Icmp;
    request.samples = 1;
    CheckSession with_ipv6(request, {});
    // The session passes on the probe's own IPv6 reason, and marks the IPv6 rows as unavailable
    // only when that reason is non-empty.
    EXPECT_EQ(with_ipv6.unavailable_reason(), echo.ipv6_unavailable_reason());
    EXPECT_EQ(with_ipv6.unavailable_rows(), echo.ipv6_unavailable_reason().empty()
                                                ? UnavailableRows::None
                                                : UnavailableRows::Ipv6);
    request.addresses = {"127.0.0.1"};
    CheckSession ipv4_only(request, {});
    EXPECT_EQ(ipv4_only.unavailable_reason(), "");
    EXPECT_EQ(ipv4_only.unavailable_rows(), UnavailableRows::None);
}

// Uses the default probe against a real listener; "not an address" cannot be connected to and must
// end Failed.
TEST(CheckSession, MeasuresRealConnections) {
    TestListener listener("127.0.0.1", 0);
    ASSERT_TRUE(listener.listening());
    CheckRequest request = request_for({"127.0.0.1", "not an address"});
    request.port = listener.port();
    request.limit = std::chrono::milliseconds(500);
    CheckSession session(request, {});
    EXPECT_EQ(session.unavailable_reason(), "");
    const CheckOutcome& outcome = session.wait();
    ASSERT_EQ(outcome.rows.size(), 2u);
    EXPECT_EQ(outcome.rows[0].state, RowState::Measured);
    EXPECT_EQ(outcome.rows[1].state, RowState::Failed);
}

// Stands in for the identity test: notes what it was asked and settles each row with the
// verdict given for its address; with `hold`, leaves the rest until the check is cancelled.
struct FakeIdentityTest {
    // Shared through a shared_ptr because function() copies it into the returned callable, and the
    // test reads it after the session has called that copy.
    struct Asked {
        std::vector<std::optional<std::string>> addresses;
        std::uint16_t port = 0;
        std::vector<std::string> names;
        int calls = 0;
    };
    std::map<std::string, IdentityVerdict> verdicts;
    bool hold = false;
    std::shared_ptr<Asked> asked = std::make_shared<Asked>();

    // Captures copies of verdicts and hold at the time of the call, so later changes to the fake
    // do not affect a session already built.
    IdentityCheck function() const {
        return [verdicts = verdicts, hold = hold, asked = asked](
                   std::span<const std::optional<IpAddress>> addresses,
                   const IdentityRequest& request,
                   const std::function<void(std::size_t, IdentityResult)>& settled) {
            ++asked->calls;
            asked->port = request.port;
            asked->names = request.names;
            std::vector<std::size_t> held;
            for (std::size_t row = 0; row < addresses.size(); ++row) {
                // Records each row's address in formatted form, or nullopt for rows the session
                // passed no address for, so a test can see which rows were actually tested.
                asked->addresses.push_back(
                    addresses[row] ? std::optional<std::string>(format_ip_address(*addresses[row]))
                                   : std::nullopt);
                IdentityResult result;
                // Every result carries the number of names asked, including unchecked ones.
                result.names = request.names.size();
                if (addresses[row]) {
                    // With hold set, only the first addressed row gets a verdict; the others are
                    // kept back until the wait below ends.
                    if (hold && row > 0) {
                        held.push_back(row);
                        continue;
                    }
                    // at() throws std::out_of_range if a tested address has no scripted verdict,
                    // which fails the test.
                    result.verdict = verdicts.at(format_ip_address(*addresses[row]));
                }
                settled(row, result);
            }
            if (!held.empty()) {
                // Waits up to ten seconds, ending early once the check is cancelled, then settles
                // the held rows with a default result.
                request.cancel->wait_until(CheckCancel::Clock::now() + std::chrono::seconds(10));
                for (std::size_t row : held) {
                    settled(row, IdentityResult{});
                }
            }
        };
    }
};

TEST(CheckSession, TestsTheIdentityOfAnsweringRowsAndRanksServingRowsFirst) {
    const std::map<std::string, double> answers{
        {"203.0.113.5", 40}, {"203.0.113.7", 10}, {"2001:DB8::1", 20}};
    FakeIdentityTest fake;
    fake.verdicts = {{"203.0.113.5", IdentityVerdict::Serves},
                     {"203.0.113.7", IdentityVerdict::WrongName},
                     {"2001:db8::1", IdentityVerdict::NoTls}};
    CheckRequest request =
        request_for({"203.0.113.5", "203.0.113.6", "203.0.113.7", "2001:DB8::1", "no address"});
    request.identity = true;
    request.port = 443;
    // A name without an ASCII form can never be pinned, so it is not asked for.
    request.names = {"Bücher.example", "a.example", "bad\xff.example"};
    request.limit = std::chrono::milliseconds(1);
    request.samples = 1;
    std::mutex mutex;
    std::map<std::size_t, std::vector<IdentityVerdict>> reported;
    CheckCallbacks callbacks;
    callbacks.on_identity = [&](std::size_t row, const IdentityResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        reported[row].push_back(result.verdict);
    };
    CheckSession session(request, callbacks, std::make_unique<FixedProbe>(answers),
                         fake.function());
    const CheckOutcome& outcome = session.wait();

    EXPECT_EQ(fake.asked->calls, 1);
    EXPECT_EQ(fake.asked->port, 443);
    // The first name is sent in its ASCII form and the last is dropped, so only two names are
    // asked.
    EXPECT_EQ(fake.asked->names, (std::vector<std::string>{"xn--bcher-kva.example", "a.example"}));
    // The IPv6 row is passed in the formatted lower-case form, which is why its verdict is keyed
    // as "2001:db8::1".
    EXPECT_EQ(fake.asked->addresses,
              (std::vector<std::optional<std::string>>{"203.0.113.5", std::nullopt, "203.0.113.7",
                                                       "2001:db8::1", std::nullopt}))
        << "only the rows that answered are tested";
    using V = IdentityVerdict;
    const std::vector<V> expected = {V::Serves, V::NotChecked, V::WrongName, V::NoTls,
                                     V::NotChecked};
    ASSERT_EQ(outcome.identities.size(), expected.size());
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(outcome.identities[row].verdict, expected[row]) << row;
        EXPECT_EQ(reported[row], std::vector<V>{expected[row]}) << "reported once: " << row;
    }
    // Row 0 (40 ms, serves) is ranked ahead of rows 2 (10 ms) and 3 (20 ms), which answer faster
    // but do not serve; the two unanswered rows come last.
    EXPECT_EQ(outcome.order, (std::vector<std::size_t>{0, 2, 3, 1, 4}))
        << "the serving row before faster ones that do not serve";
    EXPECT_EQ(session.progress().phase, CheckPhase::Identity);
    // Three rows answered, so the identity phase counts three and ends with all three done.
    EXPECT_EQ(session.progress().done, 3u);
    EXPECT_EQ(session.progress().total, 3u);
}

// request_for leaves identity off, so the fake must never be called even though names and a port
// are given.
TEST(CheckSession, WithoutTheIdentityTestEveryRowIsNotCheckedInDelayOrder) {
    FakeIdentityTest fake;
    CheckRequest request = request_for({"203.0.113.5", "203.0.113.7"});
    request.port = 443;
    request.names = {"a.example", "b.example"};
    request.samples = 1;
    CheckSession session(request, {},
                         std::make_unique<FixedProbe>(std::map<std::string, double>{
                             {"203.0.113.5", 40}, {"203.0.113.7", 10}}),
                         fake.function());
    const CheckOutcome& outcome = session.wait();
    EXPECT_EQ(fake.asked->calls, 0);
    ASSERT_EQ(outcome.identities.size(), 2u);
    for (const IdentityResult& identity : outcome.identities) {
        EXPECT_EQ(identity.verdict, IdentityVerdict::NotChecked);
        EXPECT_EQ(identity.names, 2u);
    }
    // Without identity verdicts the order is by delay alone: 10 ms before 40 ms.
    EXPECT_EQ(outcome.order, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(session.progress().phase, CheckPhase::Samples);
}

// With hold set, the fake settles the first row and then blocks, so progress stays at one of three
// until the cancellation releases it.
TEST(CheckSession, ProgressOfTheIdentityTestAndItsCancel) {
    FakeIdentityTest fake;
    fake.verdicts = {{"203.0.113.5", IdentityVerdict::Serves}};
    fake.hold = true;
    CheckRequest request = request_for({"203.0.113.5", "203.0.113.6", "203.0.113.7"});
    request.identity = true;
    request.port = 443;
    request.names = {"a.example"};
    request.samples = 1;
    std::atomic<bool> cancelled{false};
    std::atomic<int> late{0};
    CheckCallbacks callbacks;
    callbacks.on_identity = [&](std::size_t, const IdentityResult&) { late += cancelled ? 1 : 0; };
    callbacks.on_finished = [&](const CheckOutcome&) { late += cancelled ? 1 : 0; };
    auto session = std::make_unique<CheckSession>(
        request, callbacks,
        std::make_unique<FixedProbe>(std::map<std::string, double>{
            {"203.0.113.5", 40}, {"203.0.113.6", 30}, {"203.0.113.7", 20}}),
        fake.function());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto identity_begun = [&] {
        CheckProgress now = session->progress();
        return now.phase == CheckPhase::Identity && now.done > 0;
    };
    // Polls every millisecond until the identity phase has settled a row, bounded by a five-second
    // deadline.
    while (!identity_begun() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CheckProgress progress = session->progress();
    EXPECT_EQ(progress.phase, CheckPhase::Identity);
    EXPECT_EQ(progress.done, 1u);
    EXPECT_EQ(progress.total, 3u);
    EXPECT_FALSE(session->wait_for(std::chrono::milliseconds(0)));

    auto started = std::chrono::steady_clock::now();
    // The fake waits up to ten seconds on the cancel, so ending within five seconds shows cancel()
    // woke that wait.
    session->cancel();
    // Set only after cancel returns, so identity or finish callbacks that start from here on count
    // as late.
    cancelled = true;
    session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "the cancel ends the identity test";
    EXPECT_EQ(late.load(), 0) << "nothing reported after cancel";
}

}  // namespace
}  // namespace quorvi
