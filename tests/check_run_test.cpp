#include "latency/check_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "latency/row_order.h"
#include "latency/tcp_connect_probe.h"
#include "source/keyvalue_reader.h"
#include "test_listener.h"

namespace quorvi {
namespace {

DelayColumn english_tcp_column() {
    return DelayColumn({"Measuring...", "Connection failed", "Normal", ""}, CheckMode::Tcp, false);
}

// Answers with the figure after "ms=" in the address, or not at all; every call waits until
// all rows are inside the probe, which only a run that starts them together gets past.
class GatheringProbe : public Probe {
  public:
    explicit GatheringProbe(std::size_t rows) : rows_(rows) {}

    ProbeResult measure(const std::string& address) const override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (inside_ == 0) {
                give_up_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            }
            most_inside_ = std::max(most_inside_, ++inside_);
            if (inside_ == rows_) {
                all_inside_.notify_all();
            }
            all_inside_.wait_until(lock, give_up_, [&] { return inside_ == rows_; });
        }
        std::size_t mark = address.find("ms=");
        if (mark == std::string::npos) {
            return std::nullopt;
        }
        return std::stoi(address.substr(mark + 3));
    }

    std::size_t most_inside() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return most_inside_;
    }

  private:
    std::size_t rows_;
    mutable std::mutex mutex_;
    mutable std::condition_variable all_inside_;
    mutable std::size_t inside_ = 0;
    mutable std::size_t most_inside_ = 0;
    // One deadline for the whole run, so that a run without parallel workers ends too.
    mutable std::chrono::steady_clock::time_point give_up_;
};

TEST(CheckRun, MeasuresEveryRowAtOnceAndReportsEach) {
    // More rows than the fixed tables of 1016 workers would have held.
    constexpr std::size_t kRows = 1100;
    std::vector<std::string> addresses;
    for (std::size_t row = 0; row < kRows; ++row) {
        addresses.push_back(row % 3 == 0 ? "silent" : "ms=" + std::to_string(row % 50));
    }
    DelayColumn column = english_tcp_column();
    GatheringProbe probe(kRows);

    std::mutex mutex;
    std::map<std::size_t, std::vector<std::string>> reports;
    std::size_t waits = 0;
    std::size_t last_finished = 0;
    bool finished_went_back = false;
    CheckRunHooks hooks;
    hooks.on_row = [&](std::size_t row, const RowResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        reports[row].push_back(result.text);
    };
    hooks.on_wait = [&](std::size_t finished, std::size_t total) {
        EXPECT_EQ(total, kRows);
        EXPECT_LT(finished, total);
        finished_went_back |= finished < last_finished;
        last_finished = finished;
        ++waits;
    };

    std::vector<RowResult> results = run_check(addresses, probe, column, Sampling{}, hooks);

    EXPECT_EQ(probe.most_inside(), kRows) << "every worker runs at the same time";
    EXPECT_GT(waits, 0u);
    EXPECT_FALSE(finished_went_back);
    ASSERT_EQ(results.size(), kRows);
    ASSERT_EQ(reports.size(), kRows);
    for (std::size_t row = 0; row < kRows; ++row) {
        std::string expected = row % 3 == 0 ? "Connection failed" : std::to_string(row % 50);
        EXPECT_EQ(results[row].text, expected) << row;
        EXPECT_EQ(reports[row], (std::vector<std::string>{"Measuring...", expected})) << row;
    }
}

TEST(CheckRun, NoRowsFinishAtOnce) {
    DelayColumn column = english_tcp_column();
    GatheringProbe probe(0);
    EXPECT_TRUE(run_check({}, probe, column, Sampling{4}).empty());
}

// A thousand loopback addresses answer, a few closed ports refuse and a few silent ones run
// into the limit: every row gets its outcome, and the silent rows wait out their limit together.
TEST(CheckRun, ThousandLoopbackAddressesWithinTheSlowestLimit) {
    TestListener first("127.0.0.1", 0, 16);
    ASSERT_TRUE(first.listening());
    const std::uint16_t port = first.port();
    std::vector<std::unique_ptr<TestListener>> listeners;
    std::vector<std::string> addresses{"127.0.0.1"};
    for (int host = 2; host <= 1000; ++host) {
        std::string address =
            "127.0." + std::to_string(host / 256) + "." + std::to_string(host % 256);
        listeners.push_back(std::make_unique<TestListener>(address, port, 16));
        ASSERT_TRUE(listeners.back()->listening()) << address;
        addresses.push_back(address);
    }
    for (int host = 1; host <= 20; ++host) {
        addresses.push_back("127.0.4." + std::to_string(host));
    }
    // Silent rows: connection requests to a full backlog on the same port go unanswered.
    constexpr int kSilentRows = 10;
    SilentListener silent("127.0.5.1", port);
    ASSERT_TRUE(silent.silent());
    for (int copy = 0; copy < kSilentRows; ++copy) {
        addresses.push_back("127.0.5.1");
    }

    DelayColumn column = english_tcp_column();
    const std::chrono::milliseconds limit(300);
    TcpConnectProbe probe(port, limit);
    using Clock = std::chrono::steady_clock;
    std::mutex mutex;
    std::vector<Clock::time_point> silent_rows_ended;
    CheckRunHooks hooks;
    hooks.on_row = [&](std::size_t row, const RowResult& result) {
        if (addresses[row] == "127.0.5.1" && result.state != RowState::Measuring) {
            std::lock_guard<std::mutex> lock(mutex);
            silent_rows_ended.push_back(Clock::now());
        }
    };
    auto start = Clock::now();
    std::vector<RowResult> results = run_check(addresses, probe, column, Sampling{}, hooks);
    std::chrono::duration<double> elapsed = Clock::now() - start;

    std::size_t measured = 0;
    for (const RowResult& result : results) {
        measured += result.state == RowState::Measured;
    }
    EXPECT_EQ(measured, 1000u);
    std::vector<std::size_t> order = delay_order(results);
    EXPECT_EQ(results[order[999]].state, RowState::Measured);
    EXPECT_EQ(results[order[1000]].state, RowState::Failed);
    std::cout << "check of " << addresses.size() << " rows: " << elapsed.count() << " s with a "
              << limit.count() << " ms connect limit\n";
    EXPECT_GE(elapsed, limit) << "the silent rows wait out their limit";
    // Waiting one after another, the last would end nine limits after the first; together, they
    // end as far apart as they were started. (The whole check's time is mostly the cost of a
    // thousand starts, seconds under Wine, so it bounds nothing here.)
    ASSERT_EQ(silent_rows_ended.size(), static_cast<std::size_t>(kSilentRows));
    auto [earliest, latest] =
        std::minmax_element(silent_rows_ended.begin(), silent_rows_ended.end());
    EXPECT_LT(*latest - *earliest, 3 * limit) << "the silent rows wait together";
}

// Reports each address's scripted samples from its own thread, last sample first, so that a run
// which took a row's first report for the whole row would show.
class ScriptedSamplesProbe : public Probe {
  public:
    using Script = std::map<std::string, std::vector<ProbeResult>>;
    explicit ScriptedSamplesProbe(Script script) : script_(std::move(script)) {}

    ProbeResult measure(const std::string&) const override { return std::nullopt; }

    void start_all(std::span<const std::string> addresses, const Sampling& sampling,
                   SampleSettled settled) const override {
        std::vector<std::vector<ProbeResult>> rows;
        for (const std::string& address : addresses) {
            rows.push_back(script_.at(address));
        }
        std::thread([rows, count = sampling.count, settled] {
            for (int sample = count - 1; sample >= 0; --sample) {
                for (std::size_t row = 0; row < rows.size(); ++row) {
                    settled(row, sample, rows[row].at(static_cast<std::size_t>(sample)));
                }
            }
        }).detach();
    }

  private:
    Script script_;
};

TEST(CheckRun, EachRowAddsUpAllItsSamples) {
    const std::vector<std::string> addresses{"203.0.113.9", "10.0.0.1", "198.51.100.3"};
    ScriptedSamplesProbe probe(
        {{"203.0.113.9", {10, 30, 20, 40}},
         {"10.0.0.1", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
         {"198.51.100.3", {0.2, 0.1, std::nullopt, 0.3}}});
    std::mutex mutex;
    std::vector<std::vector<RowState>> reported(addresses.size());
    CheckRunHooks hooks;
    hooks.on_row = [&](std::size_t row, const RowResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        reported[row].push_back(result.state);
    };
    std::vector<RowResult> rows =
        run_check(addresses, probe, english_tcp_column(), Sampling{4}, hooks);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].samples, (std::vector<ProbeResult>{10, 30, 20, 40}));
    EXPECT_EQ(rows[0].ms, 25);
    EXPECT_EQ(rows[0].text, "25");
    EXPECT_DOUBLE_EQ(rows[0].jitter_ms, 50.0 / 3);
    EXPECT_EQ(rows[1].state, RowState::Failed);
    EXPECT_EQ(rows[1].text, "Connection failed");
    EXPECT_EQ(rows[1].loss, 1);
    EXPECT_EQ(rows[2].loss, 0.25);
    EXPECT_TRUE(rows[2].local_answer);
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t row = 0; row < reported.size(); ++row) {
        EXPECT_EQ(reported[row].size(), 2u) << "measuring, then once with every sample in";
    }
}

}  // namespace
}  // namespace quorvi
