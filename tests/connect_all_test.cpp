#include "latency/connect_all.h"
#include "latency/sample_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quorvi {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// How one row's connection request goes in a script.
struct RowScript {
    bool has_address = true;
    bool starts = true;
    std::optional<milliseconds> settles_after = std::nullopt;  // after the request; nothing: never
    bool established = true;
};

// Connection requests that follow a script on a clock of their own. Starting one moves the clock
// on by `setup` before the request goes out, as creating and registering a socket does;
// collecting moves it on to the next settling, or by the whole wait when none comes within it.
class ScriptedConnections final : public ConnectionRequests {
  public:
    // With `sockets`, no more requests than that are open at once; a start past it is refused
    // as out of sockets.
    ScriptedConnections(milliseconds setup, const std::vector<RowScript>& script,
                        std::optional<std::size_t> sockets = std::nullopt)
        : setup_(setup), script_(script), sockets_(sockets) {}

    Clock::time_point now() const { return now_; }
    const std::vector<std::size_t>& abandoned() const { return abandoned_; }
    const std::vector<std::size_t>& started() const { return started_; }
    std::pair<std::size_t, std::size_t> planned() const { return planned_; }
    // Runs as each request starts.
    std::function<void(std::size_t id)> on_start;

    void plan(std::size_t ipv4_starts, std::size_t ipv6_starts) override {
        planned_ = {ipv4_starts, ipv6_starts};
    }

    Start start(std::size_t id, const IpAddress&, std::uint16_t) override {
        if (sockets_ && held_.size() >= *sockets_) {
            return {std::nullopt, true};
        }
        started_.push_back(id);
        if (on_start) {
            on_start(id);
        }
        now_ += setup_;
        const RowScript& row = script_.at(id);
        if (!row.starts) {
            return {};
        }
        held_.insert(id);
        if (row.settles_after) {
            due_.emplace(now_ + *row.settles_after, Settled{id, row.established});
        }
        return {now_};
    }

    std::vector<Settled> collect(milliseconds timeout) override {
        Clock::time_point until = now_ + timeout;
        if (due_.empty() || due_.begin()->first > until) {
            now_ = until;
            return {};
        }
        now_ = std::max(now_, due_.begin()->first);
        std::vector<Settled> settled;
        while (!due_.empty() && due_.begin()->first <= now_) {
            settled.push_back(due_.begin()->second);
            held_.erase(due_.begin()->second.id);
            due_.erase(due_.begin());
        }
        return settled;
    }

    void abandon(std::size_t id) override {
        abandoned_.push_back(id);
        held_.erase(id);
        std::erase_if(due_, [id](const auto& entry) { return entry.second.id == id; });
    }

  private:
    milliseconds setup_;
    const std::vector<RowScript>& script_;
    Clock::time_point now_{};
    std::multimap<Clock::time_point, Settled> due_;
    std::vector<std::size_t> abandoned_;
    std::vector<std::size_t> started_;
    std::pair<std::size_t, std::size_t> planned_{};
    std::optional<std::size_t> sockets_;
    std::set<std::size_t> held_;  // started, neither settled nor abandoned
};

struct Outcome {
    ProbeResult result;
    int reported_at_ms;  // on the script's clock
    bool unsent = false;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.unsent   ? std::string("unsent")
             : outcome.result ? std::to_string(*outcome.result) + " ms"
                              : std::string("failed"))
         << " at " << outcome.reported_at_ms << " ms";
}

struct Scenario {
    const char* what;
    milliseconds setup;
    milliseconds limit;
    std::vector<RowScript> rows;
    std::vector<Outcome> expected;
    std::vector<std::size_t> abandoned;
    std::optional<std::size_t> sockets = std::nullopt;
};

RowScript settles(int ms, bool established = true) {
    return {.settles_after = milliseconds(ms), .established = established};
}
const RowScript kNeverSettles{};
const RowScript kNoAddress{.has_address = false};
const RowScript kCannotStart{.starts = false};

// Every start costs 10 ms of the script's clock, so a run that looked only after starting every
// row would read the later rows' starts into the earlier rows' delays.
TEST(ConnectAll, ReadingsEndWhereEachRowIsNoticedBetweenStarts) {
    const Scenario scenarios[] = {
        {"a reading excludes the start time of the rows after it",
         milliseconds(10),
         milliseconds(100),
         {settles(0), settles(0), settles(25), kNeverSettles, settles(3), settles(5, false)},
         // Row 2 settles during row 5's start and is noticed right after it.
         {{0, 10}, {0, 20}, {30, 60}, {std::nullopt, 140}, {10, 60}, {std::nullopt, 65}},
         {3}},
        {"a connection noticed after its limit has failed",
         milliseconds(10),
         milliseconds(18),
         {settles(15), settles(15), settles(15), settles(15)},
         {{std::nullopt, 30}, {std::nullopt, 40}, {15, 45}, {15, 55}},
         {}},
        {"rows that cannot start fail at once; a late one is given up at its limit",
         milliseconds(10),
         milliseconds(100),
         {kNoAddress, kCannotStart, settles(0), settles(150)},
         {{std::nullopt, 0}, {std::nullopt, 10}, {0, 20}, {std::nullopt, 130}},
         {3}},
        {"rows past the sockets wait for one that a silent row gives back, and are measured",
         milliseconds(10),
         milliseconds(100),
         {kNeverSettles, kNeverSettles, settles(5), settles(5)},
         {{std::nullopt, 110}, {std::nullopt, 120}, {10, 130}, {5, 135}},
         {0, 1},
         2},
        {"with no socket to spare and none of the run's open, a sample is not sent",
         milliseconds(10),
         milliseconds(100),
         {settles(5), kNoAddress, settles(5)},
         {{std::nullopt, 0, true}, {std::nullopt, 0}, {std::nullopt, 0, true}},
         {},
         0},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        ScriptedConnections connections(scenario.setup, scenario.rows, scenario.sockets);
        std::vector<std::optional<IpAddress>> targets;
        for (const RowScript& row : scenario.rows) {
            targets.push_back(row.has_address ? parse_ip_address("127.0.0.1") : std::nullopt);
        }
        std::vector<std::vector<Outcome>> reports(scenario.rows.size());
        connect_all(
            connections, targets, 443, scenario.limit, Sampling{},
            [&](std::size_t row, int, SampleOutcome outcome) {
                auto at = std::chrono::duration_cast<milliseconds>(connections.now() -
                                                                   Clock::time_point{});
                reports.at(row).push_back({outcome.result, static_cast<int>(at.count()),
                                           outcome.shortage == Shortage::Sockets});
            },
            [&connections] { return connections.now(); });

        for (std::size_t row = 0; row < reports.size(); ++row) {
            ASSERT_EQ(reports[row].size(), 1u) << "row " << row << " is reported once";
            EXPECT_EQ(reports[row][0], scenario.expected[row]) << "row " << row;
        }
        EXPECT_EQ(connections.abandoned(), scenario.abandoned);
    }
}

// Four samples of three rows, every start costing 2 ms: each row's k-th sample is due 50 ms after
// its (k-1)-th, the silent row's samples wait out their limits side by side, and a row whose
// first connection was slow to start still keeps its distance.
TEST(ConnectAll, SamplesOfARowStartASpacingApart) {
    constexpr int kSamples = 4;
    const Sampling sampling{kSamples, milliseconds(50)};
    // Script entries are connection requests: row * samples + sample.
    std::vector<RowScript> script;
    for (int row = 0; row < 3; ++row) {
        for (int sample = 0; sample < kSamples; ++sample) {
            if (row == 0) {
                script.push_back(settles(10 + sample));
            } else if (row == 1) {
                script.push_back(sample % 2 == 0 ? settles(20) : kNeverSettles);
            } else {
                script.push_back(kNeverSettles);
            }
        }
    }
    ScriptedConnections connections(milliseconds(2), script);
    std::vector<std::optional<IpAddress>> targets{
        parse_ip_address("127.0.0.1"), parse_ip_address("::1"), parse_ip_address("127.0.0.2")};
    std::vector<std::vector<Outcome>> reports(3, std::vector<Outcome>(kSamples, {0, -1}));
    connect_all(
        connections, targets, 443, milliseconds(100), sampling,
        [&](std::size_t row, int sample, SampleOutcome settled) {
            auto at =
                std::chrono::duration_cast<milliseconds>(connections.now() - Clock::time_point{});
            Outcome& outcome = reports.at(row).at(static_cast<std::size_t>(sample));
            EXPECT_EQ(outcome.reported_at_ms, -1) << row << "/" << sample << " reported once";
            outcome = {settled.result, static_cast<int>(at.count())};
        },
        [&connections] { return connections.now(); });

    // Requests go out at 2, 4, 6 ms; then 54, 56, 58 (due 50 ms after the row's previous request
    // went out, which is later than the round's 50 ms); 106, 108, 110; 158, 160, 162. A request
    // past its limit is given up once the starts due before it are done.
    const std::vector<std::vector<Outcome>> expected{
        {{10, 12}, {11, 65}, {12, 118}, {13, 171}},
        {{20, 24}, {std::nullopt, 162}, {20, 128}, {std::nullopt, 260}},
        {{std::nullopt, 110}, {std::nullopt, 162}, {std::nullopt, 210}, {std::nullopt, 262}},
    };
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(connections.now() - Clock::time_point{}, milliseconds(262))
        << "three spacings and one limit after the first start, plus the starts' own cost";
    EXPECT_EQ(connections.planned(), std::make_pair(std::size_t{8}, std::size_t{4}))
        << "every sample's start announced by family, for its socket to be made ahead";
}

TEST(SampleSchedule, DueTogetherAndASpacingAfterTheRowsLastStart) {
    const Clock::time_point begin{};
    SampleSchedule schedule(2, Sampling{3, milliseconds(200)}, begin);
    auto take = [&](Clock::time_point started) {
        SampleSchedule::Due due = *schedule.next();
        schedule.started(started);
        return std::tuple{due.row, due.sample, due.at - begin};
    };
    using Taken = std::tuple<std::size_t, int, Clock::duration>;
    // Row 0's first sample starts late (at 150 ms), row 1's on time.
    EXPECT_EQ(take(begin + milliseconds(150)), (Taken{0, 0, milliseconds(0)}));
    EXPECT_EQ(take(begin + milliseconds(151)), (Taken{1, 0, milliseconds(0)}));
    EXPECT_EQ(take(begin + milliseconds(351)), (Taken{0, 1, milliseconds(350)}))
        << "row 0: 200 ms after its late start, not at the round's 200 ms";
    EXPECT_EQ(take(begin + milliseconds(351)), (Taken{1, 1, milliseconds(351)}));
    EXPECT_EQ(take(begin + milliseconds(551)), (Taken{0, 2, milliseconds(551)}));
    EXPECT_EQ(take(begin + milliseconds(560)), (Taken{1, 2, milliseconds(551)}));
    EXPECT_FALSE(schedule.next().has_value());
}

// A check cancelled while its first round is being started: no request starts after it, the
// open ones are given up, and every sample of every row is reported once, as lost, at once.
TEST(ConnectAll, ACancellationStopsTheStartsAndSettlesEverySample) {
    constexpr int kSamples = 4;
    auto cancel = std::make_shared<CheckCancel>();
    const Sampling sampling{kSamples, milliseconds(50), cancel};
    const std::vector<RowScript> script(3 * kSamples, kNeverSettles);
    ScriptedConnections connections(milliseconds(10), script);
    connections.on_start = [&cancel](std::size_t id) {
        if (id == kSamples) {  // row 1's first sample
            cancel->raise();
        }
    };
    std::vector<std::optional<IpAddress>> targets(3, parse_ip_address("127.0.0.1"));
    std::vector<std::vector<int>> reports(3, std::vector<int>(kSamples, 0));
    connect_all(
        connections, targets, 443, milliseconds(10000), sampling,
        [&](std::size_t row, int sample, SampleOutcome outcome) {
            EXPECT_FALSE(outcome.result.has_value()) << row << "/" << sample;
            ++reports.at(row).at(static_cast<std::size_t>(sample));
        },
        [&connections] { return connections.now(); });

    EXPECT_EQ(connections.started(), (std::vector<std::size_t>{0, kSamples}));
    EXPECT_EQ(connections.abandoned(), (std::vector<std::size_t>{0, kSamples}));
    EXPECT_EQ(reports, std::vector<std::vector<int>>(3, std::vector<int>(kSamples, 1)));
    EXPECT_EQ(connections.now() - Clock::time_point{}, milliseconds(20)) << "no wait after it";
}

}  // namespace
}  // namespace quorvi
