#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "latency/icmp_echo_probe.h"
#include "latency/tcp_connect_probe.h"
#include "test_listener.h"

namespace quorvi {
namespace {

using Clock = std::chrono::steady_clock;

// A row that has to wait out its limit gets a short one; a row that must end at once gets a long
// one, so that "at once" leaves a loaded machine room and still tells the two apart. The short
// limit's upper bound is below the program's 1 s, so a probe that ignored it would show.
constexpr std::chrono::milliseconds kShortLimit{150};
constexpr double kShortLimitWaitedOut = 0.15;
constexpr double kShortLimitBound = 0.75;
constexpr std::chrono::milliseconds kLongLimit{10000};
constexpr double kAtOnce = 2.0;

// Loopback answers within a millisecond; the bound leaves a busy machine room.
constexpr std::int32_t kLoopbackReadingMs = 200;

struct TimedResult {
    ProbeResult result;
    double seconds;
};

TimedResult timed(const Probe& probe, const std::string& address) {
    auto start = Clock::now();
    ProbeResult result = probe.measure(address);
    return {result, std::chrono::duration<double>(Clock::now() - start).count()};
}

TEST(TcpConnectProbe, OpenRefusedAndSilentPorts) {
    TestListener open("127.0.0.2", 0);
    ASSERT_TRUE(open.listening());
    TimedResult answered = timed(TcpConnectProbe(open.port(), kLongLimit), "127.0.0.2");
    ASSERT_TRUE(answered.result.has_value());
    EXPECT_GE(*answered.result, 0);
    EXPECT_LE(*answered.result, kLoopbackReadingMs);

    // Nothing listens on the listener's port at another loopback address: refused at once, and
    // a refusal is never an answer.
    TimedResult refused = timed(TcpConnectProbe(open.port(), kLongLimit), "127.0.0.3");
    EXPECT_FALSE(refused.result.has_value());
    EXPECT_LT(refused.seconds, kAtOnce);

    SilentListener filtered("127.0.0.4");
    ASSERT_TRUE(filtered.silent());
    TimedResult silent = timed(TcpConnectProbe(filtered.port(), kShortLimit), "127.0.0.4");
    EXPECT_FALSE(silent.result.has_value());
    EXPECT_GE(silent.seconds, kShortLimitWaitedOut) << "waits out its limit";
    EXPECT_LT(silent.seconds, kShortLimitBound);
}

struct SampleReport {
    int count = 0;
    ProbeResult result;
    double seconds = 0;
};

// What the probe reported of each sample of each row, and when.
using SampleReports = std::vector<std::vector<SampleReport>>;

// Starts every row at once and collects what the probe reports of each sample.
SampleReports start_all_and_collect(const Probe& probe, const std::vector<std::string>& rows,
                                    const Sampling& sampling = {}) {
    std::mutex mutex;
    std::condition_variable all_reported;
    SampleReports reports(rows.size(),
                          std::vector<SampleReport>(static_cast<std::size_t>(sampling.count)));
    const std::size_t expected = rows.size() * static_cast<std::size_t>(sampling.count);
    std::size_t reported = 0;
    auto start = Clock::now();
    probe.start_all(rows, sampling, [&](std::size_t row, int sample, SampleOutcome outcome) {
        std::lock_guard<std::mutex> lock(mutex);
        SampleReport& report = reports.at(row).at(static_cast<std::size_t>(sample));
        EXPECT_FALSE(outcome.shortage) << row << "/" << sample << " not sent";
        report = {report.count + 1, outcome.result,
                  std::chrono::duration<double>(Clock::now() - start).count()};
        if (++reported == expected) {
            all_reported.notify_all();
        }
    });
    // Beyond every limit these tests give: the probe's thread must be done with the locals.
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(all_reported.wait_for(lock, std::chrono::seconds(30),
                                      [&] { return reported == expected; }));
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a second report would show
    lock.lock();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (const SampleReport& report : reports[row]) {
            EXPECT_EQ(report.count, 1) << rows[row];
        }
    }
    return reports;
}

// The first sample of each row, for the tests of one sample.
std::vector<SampleReport> first_samples(const SampleReports& reports) {
    std::vector<SampleReport> first;
    for (const std::vector<SampleReport>& row : reports) {
        first.push_back(row.at(0));
    }
    return first;
}

// All rows at once from one thread, on real sockets: each is reported once, and the rows that
// settle are reported before the silent row runs out of time, not after it. (How a reading is
// timed among the starts is tested with a scripted clock in connect_all_test.cpp.)
TEST(TcpConnectProbe, StartAllReportsEachRowWhenItSettles) {
    TestListener open("127.0.0.2", 0);
    ASSERT_TRUE(open.listening());
    SilentListener filtered("127.0.0.4", open.port());
    ASSERT_TRUE(filtered.silent());
    const std::chrono::milliseconds limit(500);
    std::vector<SampleReport> reports = first_samples(
        start_all_and_collect(TcpConnectProbe(open.port(), limit),
                              {"127.0.0.4", "127.0.0.2", "localhost", "127.0.0.3", "127.0.0.2"}));

    ASSERT_EQ(reports.size(), 5u);
    EXPECT_FALSE(reports[0].result.has_value());
    EXPECT_GE(reports[0].seconds, 0.5) << "the silent row waits out the limit";
    EXPECT_TRUE(reports[1].result.has_value());
    EXPECT_TRUE(reports[4].result.has_value());
    EXPECT_FALSE(reports[2].result.has_value()) << "names are not resolved";
    EXPECT_FALSE(reports[3].result.has_value()) << "a refusal is no answer";
    for (std::size_t row = 1; row < reports.size(); ++row) {
        EXPECT_LT(reports[row].seconds, reports[0].seconds)
            << row << " settles without waiting for row 0";
    }
}

// IPv6 rows go through the same connection set as IPv4 rows: an open port answers in any
// spelling of the address, a closed one is refused at once, a silent one waits out the limit,
// and the rows of both families are reported each when it settles.
TEST(TcpConnectProbe, Ipv6RowsBesideIpv4Rows) {
    TestListener open("::1", 0);
    ASSERT_TRUE(open.listening()) << "no IPv6 loopback on this machine";
    TestListener open4("127.0.0.2", open.port());
    SilentListener filtered("::1");
    ASSERT_TRUE(filtered.silent());

    for (const char* spelling : {"::1", "0:0:0:0:0:0:0:1", "0::0:1"}) {
        TimedResult answered = timed(TcpConnectProbe(open.port(), kLongLimit), spelling);
        ASSERT_TRUE(answered.result.has_value()) << spelling;
        EXPECT_LE(*answered.result, kLoopbackReadingMs) << spelling;
    }
    TimedResult silent = timed(TcpConnectProbe(filtered.port(), kShortLimit), "::1");
    EXPECT_FALSE(silent.result.has_value());
    EXPECT_GE(silent.seconds, kShortLimitWaitedOut) << "waits out its limit";
    EXPECT_LT(silent.seconds, kShortLimitBound);

    const std::chrono::milliseconds limit(500);
    std::vector<SampleReport> reports = first_samples(
        start_all_and_collect(TcpConnectProbe(filtered.port(), limit), {"::1", "127.0.0.3"}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].result.has_value());
    EXPECT_GE(reports[0].seconds, 0.5) << "the silent IPv6 row waits out the limit";
    EXPECT_FALSE(reports[1].result.has_value());
    EXPECT_LT(reports[1].seconds, reports[0].seconds) << "the refusal does not wait for it";

    // A link-local address without its interface cannot be reached, and nothing is sent.
    reports = first_samples(start_all_and_collect(TcpConnectProbe(open.port(), limit),
                                                  {"::1", "127.0.0.2", "fe80::1", "::1"}));
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_TRUE(reports[0].result.has_value());
    EXPECT_EQ(reports[1].result.has_value(), open4.listening());
    EXPECT_FALSE(reports[2].result.has_value()) << "no interface for fe80::1";
    EXPECT_TRUE(reports[3].result.has_value());
}

#ifndef _WIN32
// With no descriptor left for a socket, every row fails at once and is reported once.
TEST(TcpConnectProbe, RowsWithoutASocketFailAtOnce) {
    TestListener open("127.0.0.2", 0);
    ASSERT_TRUE(open.listening());
    TcpConnectProbe probe(open.port(), kLongLimit);
    // Once with descriptors to spare: UBSan's first type check of a class opens a pipe.
    ASSERT_TRUE(start_all_and_collect(probe, {"127.0.0.2"}).at(0).at(0).result.has_value());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The lowest free descriptor is where the limit goes: no new one can be opened.
    int probe_fd = dup(0);
    ASSERT_GE(probe_fd, 0);
    close(probe_fd);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(probe_fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<SampleReport> reports =
        first_samples(start_all_and_collect(probe, std::vector<std::string>(6, "127.0.0.2")));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    ASSERT_EQ(reports.size(), 6u);
    for (const SampleReport& report : reports) {
        EXPECT_FALSE(report.result.has_value());
        EXPECT_LT(report.seconds, kAtOnce);
    }
}
#endif

// Several samples per row through both probes: each is reported once, an answering row's samples
// keep their distance, and a silent row's samples wait out their limits side by side, so the
// run ends about (samples - 1) spacings plus one limit after its start, not one limit per
// sample.
TEST(Probes, SamplesKeepTheirSpacingAndOverlap) {
    TestListener open("127.0.0.2", 0);
    ASSERT_TRUE(open.listening());
    SilentListener filtered("127.0.0.4", open.port());
    ASSERT_TRUE(filtered.silent());
    const Sampling sampling{4, std::chrono::milliseconds(100)};
    const std::chrono::milliseconds limit(400);
    // Loopback readings settle within a few milliseconds of their start on a quiet machine, but
    // a report can come tens of milliseconds late on a busy one, under Wine most of all (70 ms
    // apart instead of 100 in one clean-clone run); samples that lost their spacing would be
    // reported close together.
    constexpr double kNoticeSlack = 0.05;
    TcpConnectProbe tcp(open.port(), limit);
    IcmpEchoProbe echo(limit);
    std::vector<const Probe*> probes{&tcp};
    if (echo.unavailable_reason().empty()) {
        probes.push_back(&echo);
    }
    for (const Probe* probe : probes) {
        SCOPED_TRACE(probe == &tcp ? "tcp" : "icmp");
        // ICMP: no address is sure to stay silent on every machine; a name that cannot be
        // resolved fails at once instead of waiting out the limit.
        std::string silent = probe == &tcp ? "127.0.0.4" : "no-such-host.invalid";
        double waited_out = probe == &tcp ? 0.4 : 0.0;
        SampleReports reports = start_all_and_collect(*probe, {"127.0.0.2", silent}, sampling);
        ASSERT_EQ(reports.size(), 2u);
        for (std::size_t sample = 0; sample < reports[0].size(); ++sample) {
            EXPECT_TRUE(reports[0][sample].result.has_value()) << sample;
            if (sample > 0) {
                EXPECT_GE(reports[0][sample].seconds - reports[0][sample - 1].seconds,
                          0.1 - kNoticeSlack)
                    << "sample " << sample << " starts a spacing after the one before";
            }
        }
        double last_silent = 0;
        for (const SampleReport& report : reports[1]) {
            EXPECT_FALSE(report.result.has_value());
            last_silent = std::max(last_silent, report.seconds);
        }
        EXPECT_GE(last_silent, 0.3 + waited_out) << "the last sample starts three spacings in";
        EXPECT_LT(last_silent, 4 * 0.4) << "the silent samples wait together";
    }
}

TEST(TcpConnectProbe, UsesTheLowSixteenBitsOfThePort) {
    TestListener open("127.0.0.2", 0);
    ASSERT_TRUE(open.listening());
    EXPECT_TRUE(TcpConnectProbe(0x70000 + open.port()).measure("127.0.0.2").has_value());
}

TEST(TcpConnectProbe, NeverResolvesNames) {
    TestListener open("127.0.0.1", 0);
    ASSERT_TRUE(open.listening());
    TcpConnectProbe probe(open.port(), kLongLimit);
    ASSERT_TRUE(probe.measure("127.0.0.1").has_value());
    for (const char* address : {"localhost", "", "127.0.0.1 ", "127.0.0.256", "ip6-localhost",
                                "::1%1", "[::1]", "::1 "}) {
        TimedResult result = timed(probe, address);
        EXPECT_FALSE(result.result.has_value()) << address;
        EXPECT_LT(result.seconds, kAtOnce) << address << " fails without waiting";
    }
}

TEST(IcmpEchoProbe, LoopbackAnswersAndNamesAreResolved) {
    IcmpEchoProbe probe;
    if (!probe.unavailable_reason().empty()) {
        GTEST_SKIP() << probe.unavailable_reason();
    }
    for (const char* address : {"127.0.0.1", "127.0.0.7", "localhost"}) {
        ProbeResult result = probe.measure(address);
        ASSERT_TRUE(result.has_value()) << address;
        EXPECT_GE(*result, 0) << address;
        EXPECT_LE(*result, kLoopbackReadingMs) << address;
    }
    TimedResult unknown = timed(probe, "no-such-host.invalid");
    EXPECT_FALSE(unknown.result.has_value());
    EXPECT_FALSE(probe.measure("").has_value());
}

TEST(IcmpEchoProbe, StartAllReportsEveryRowOnce) {
    IcmpEchoProbe probe;
    if (!probe.unavailable_reason().empty()) {
        GTEST_SKIP() << probe.unavailable_reason();
    }
    const std::vector<std::string> rows{
        "127.0.0.1", "localhost", "", "127.0.2.9", "no-such-host.invalid", "127.0.0.1"};
    std::vector<SampleReport> reports = first_samples(start_all_and_collect(probe, rows));
    ASSERT_EQ(reports.size(), rows.size());
    for (std::size_t row : {0, 1, 3, 5}) {
        ASSERT_TRUE(reports[row].result.has_value()) << rows[row];
        EXPECT_LE(*reports[row].result, kLoopbackReadingMs) << rows[row];
    }
    EXPECT_FALSE(reports[2].result.has_value());
    EXPECT_FALSE(reports[4].result.has_value());
}

// ICMPv6 echo to the IPv6 loopback address, alone and among IPv4 rows, several samples each.
TEST(IcmpEchoProbe, Ipv6LoopbackAnswers) {
    IcmpEchoProbe probe;
    if (!probe.ipv6_unavailable_reason().empty()) {
        // A system without ICMPv6 echo fails such rows at once, never waiting out the limit.
        IcmpEchoProbe long_limit(kLongLimit);
        TimedResult failed = timed(long_limit, "::1");
        EXPECT_FALSE(failed.result.has_value());
        EXPECT_LT(failed.seconds, kAtOnce);
        SampleReports reports = start_all_and_collect(long_limit, {"::1", "fe80::1"}, Sampling{3});
        for (const auto& row : reports) {
            for (const SampleReport& sample : row) {
                EXPECT_FALSE(sample.result.has_value());
                EXPECT_LT(sample.seconds, kAtOnce);
            }
        }
        GTEST_SKIP() << probe.ipv6_unavailable_reason();
    }
    for (const char* address : {"::1", "0:0:0:0:0:0:0:1"}) {
        ProbeResult result = probe.measure(address);
        ASSERT_TRUE(result.has_value()) << address;
        EXPECT_GE(*result, 0) << address;
        EXPECT_LE(*result, kLoopbackReadingMs) << address;
    }
    EXPECT_FALSE(probe.measure("::1%1").has_value()) << "a zone index is not an address";

    std::vector<std::string> rows{"::1", "127.0.0.1", "[::1]", "::1"};
    if (!probe.unavailable_reason().empty()) {
        rows[1] = "::1";
    }
    SampleReports reports = start_all_and_collect(probe, rows, Sampling{3});
    ASSERT_EQ(reports.size(), rows.size());
    for (std::size_t row : {0, 1, 3}) {
        for (const SampleReport& sample : reports[row]) {
            ASSERT_TRUE(sample.result.has_value()) << rows[row];
            EXPECT_LE(*sample.result, kLoopbackReadingMs) << rows[row];
        }
    }
    EXPECT_FALSE(reports[2].at(0).result.has_value());
}

TEST(IcmpEchoProbe, ManyConcurrentProbesEachGetTheirOwnReply) {
    IcmpEchoProbe probe;
    if (!probe.unavailable_reason().empty()) {
        GTEST_SKIP() << probe.unavailable_reason();
    }
    std::vector<std::thread> workers;
    std::atomic<int> answered{0};
    for (int i = 0; i < 64; ++i) {
        workers.emplace_back(
            [&, i] { answered += probe.measure("127.0.1." + std::to_string(i + 1)).has_value(); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(answered.load(), 64);
}

}  // namespace
}  // namespace quorvi
