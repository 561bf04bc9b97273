#include "source/download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "source/catalogue_size_limit.h"
#include "source/gzip_decoder.h"
#include "test_listener.h"

namespace quorvi {
namespace {

using DownloadTest = WithHttpTestServer;
using Clock = std::chrono::steady_clock;

std::string numbered_lines() {
    std::string lines;
    for (int n = 1; n <= 5000; ++n) {
        lines += "line " + std::to_string(n) + "\r\n";
    }
    return lines;
}

TEST_F(DownloadTest, AnswersAndTheirTextAndBytes) {
    using namespace std::string_literals;
    const std::string lines = numbered_lines();
    struct Case {
        const char* path;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"/ok", "hello", "hello"},
        {"/not-found", "", ""},
        {"/server-error", "", ""},
        {"/empty", "", ""},
        {"/no-such-path", "", ""},
        {"/utf8", "中文数据 😀 𝄞 end", "中文数据 😀 𝄞 end"},
        {"/zero-byte", "before", "before\0after"s},
        {"/lines-gzip", lines, lines},
        {"/lines-x-gzip", lines, lines},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fetch_text(url(c.path)), c.text) << c.path;
        EXPECT_EQ(fetch_bytes(url(c.path)), c.bytes) << c.path;
    }
}

TEST_F(DownloadTest, OnlyALowerCaseGzipLabelIsDecoded) {
    const std::string lines = numbered_lines();
    for (const char* path : {"/lines-deflate", "/lines-gzip-upper-case"}) {
        std::string bytes = fetch_bytes(url(path));
        ASSERT_TRUE(bytes.starts_with("\x1F\x8B")) << path << ": passed on as it came";
        EXPECT_EQ(gzip_decode(bytes, kMaxCatalogueBytes).bytes, lines) << path;
        EXPECT_TRUE(fetch_text(url(path)).starts_with("\x1F?")) << path << ": 0x1F 0x8B as text";
    }
}

TEST_F(DownloadTest, GzipBodiesSpanningManyStepsAndCutOff) {
    std::string raw = fetch_bytes(url("/random"));
    ASSERT_EQ(raw.size(), 40000u);
    EXPECT_EQ(fetch_bytes(url("/random-gzip")), raw);

    const std::string lines = numbered_lines();
    std::string cut = fetch_text(url("/lines-gzip-cut"));
    EXPECT_FALSE(cut.empty()) << "what came before the cut is kept";
    EXPECT_LT(cut.size(), lines.size());
    EXPECT_TRUE(lines.starts_with(cut));
}

TEST_F(DownloadTest, BodiesPastTheSizeLimitAreRefusedAsTooLarge) {
    const std::string at_limit = std::to_string(kMaxCatalogueBytes);
    const std::string past_limit = std::to_string(kMaxCatalogueBytes + 1);
    struct Case {
        std::string path;
        DownloadProblem problem;
        std::size_t size;
    };
    const Case cases[] = {
        {"/letters/" + at_limit, DownloadProblem::None, kMaxCatalogueBytes},
        {"/letters/" + past_limit, DownloadProblem::TooLarge, 0},
        // Small bodies whose decoded size is at and past the limit.
        {"/letters-gzip/" + at_limit, DownloadProblem::None, kMaxCatalogueBytes},
        {"/letters-gzip/" + past_limit, DownloadProblem::TooLarge, 0},
        {"/ok", DownloadProblem::None, 5},
        {"/not-found", DownloadProblem::NoAnswer, 0},
    };
    for (const Case& c : cases) {
        Download download = download_bytes(url(c.path));
        EXPECT_EQ(download.problem, c.problem) << c.path;
        EXPECT_EQ(download.body.size(), c.size) << c.path;
    }
    Download text = download_text(url("/letters-gzip/" + past_limit));
    EXPECT_EQ(text.problem, DownloadProblem::TooLarge);
    EXPECT_EQ(text.body, "");
}

TEST_F(DownloadTest, RequestHeadersInOrderWithExactValues) {
    std::string head = fetch_text(url("/headers"));
    const std::pair<std::string, std::string> expected[] = {
        {"User-Agent", std::string(kDownloadUserAgent)},
        {"Accept", "*/*"},
        {"Accept-Encoding", "gzip,deflate"},
        {"Connection", "keep-alive"},
    };
    std::size_t previous = 0;
    for (const auto& [name, value] : expected) {
        std::string line = "\n" + name + ": " + value + "\n";
        std::size_t at = ("\n" + head).find(line);
        ASSERT_NE(at, std::string::npos) << line << "in:\n" << head;
        EXPECT_GE(at, previous) << name << " out of order in:\n" << head;
        previous = at;
        EXPECT_EQ(("\n" + head).find("\n" + name + ":", at + 1), std::string::npos)
            << name << " sent twice:\n"
            << head;
    }
    EXPECT_EQ(head.find("Cookie"), std::string::npos) << head;
}

// Points the usual proxy variables at a port that refuses connections, for one test.
class DeadProxyEnvironment {
  public:
    explicit DeadProxyEnvironment(int port) {
        std::string proxy = "http://127.0.0.1:" + std::to_string(port);
        set("http_proxy", proxy.c_str());
        set("HTTP_PROXY", proxy.c_str());
        set("no_proxy", "");
    }
    ~DeadProxyEnvironment() {
        set("http_proxy", "");
        set("HTTP_PROXY", "");
    }

  private:
    static void set(const char* name, const char* value) {
#ifdef _WIN32
        _putenv_s(name, value);
#else
        setenv(name, value, 1);
#endif
    }
};

TEST_F(DownloadTest, NoProxyEvenWhenTheEnvironmentNamesOne) {
    DeadProxyEnvironment environment(closed_port());
    EXPECT_EQ(fetch_text(url("/ok")), "hello");
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Limits far below the program's own (5 s to connect, 10 s for the answer), so that each wait
// ends quickly. The upper bounds are many times these, room for a loaded machine, yet below the
// program's limits, so a fetch that ignored the ones it was given would show. The transfer's
// own limits stay at theirs, far beyond.
constexpr DownloadTimeouts kShortTimeouts{
    std::chrono::milliseconds(100), std::chrono::milliseconds(100), std::chrono::milliseconds(100),
    std::chrono::milliseconds(200), TransferLimits{}};
constexpr double kGenerousSeconds = 4.0;

TEST_F(DownloadTest, UnreachableServersGiveTheEmptyResultInTime) {
    Clock::time_point start = Clock::now();
    EXPECT_EQ(fetch_text(closed_url("/ok")), "");
    EXPECT_LT(seconds_since(start), 2.0) << "a refused connection ends at once, not at the limit";

    // A server that accepts and never answers, and one that stops halfway through the body: the
    // receive limit ends either wait, and a cut body is no body.
    for (const char* path : {"/silent", "/stalls-mid-body"}) {
        start = Clock::now();
        EXPECT_EQ(fetch_bytes(url(path), kShortTimeouts), "") << path;
        double waited = seconds_since(start);
        EXPECT_GE(waited, 0.2) << path << ": not before the receive limit";
        EXPECT_LT(waited, kGenerousSeconds) << path;
        std::cout << path << ": " << waited << " s\n";
    }
}

// A host that never answers the connection request: the connect limit ends the wait.
TEST(Download, SilentHostEndsAtTheConnectLimit) {
    SilentListener host("127.0.0.5");
    ASSERT_TRUE(host.silent());
    Clock::time_point start = Clock::now();
    EXPECT_EQ(
        fetch_text("http://127.0.0.5:" + std::to_string(host.port()) + "/ok", {}, kShortTimeouts),
        "");
    double waited = seconds_since(start);
    EXPECT_GE(waited, 0.1) << "not before the connect limit";
    EXPECT_LT(waited, kGenerousSeconds);
}

// Wine's WinHTTP limits each wait for the head, never the whole head, and a synchronous call
// cannot be cut short: a head that trickles in is bounded on Linux and Windows, not under Wine.
std::vector<std::string> drip_paths() {
#ifdef _WIN32
    return {"/drip"};
#else
    return {"/drip", "/drip-head"};
#endif
}

// Per-wait limits longer than the drip's pauses, so that only the whole transfer's limits can
// end it; the deadline, with the low-speed limit off, is what the drip must run into.
DownloadTimeouts drip_timeouts(TransferLimits transfer) {
    DownloadTimeouts timeouts;
    timeouts.receive = std::chrono::milliseconds(5000);
    timeouts.transfer = transfer;
    return timeouts;
}
constexpr TransferLimits kShortDeadline{std::chrono::milliseconds(1500), 0,
                                        std::chrono::milliseconds(0)};

TEST_F(DownloadTest, ADripEndsAtTheDeadlineInTheHeadOrTheBody) {
    for (const std::string& path : drip_paths()) {
        Clock::time_point start = Clock::now();
        Download download = download_bytes(url(path), drip_timeouts(kShortDeadline));
        double waited = seconds_since(start);
        EXPECT_EQ(download.problem, DownloadProblem::PastDeadline) << path;
        EXPECT_EQ(download.body, "") << path;
        EXPECT_GE(waited, 1.5) << path << ": not before the deadline";
        EXPECT_LT(waited, kGenerousSeconds) << path;
        std::cout << path << ": " << waited << " s\n";
    }
}

TEST_F(DownloadTest, LowSpeedLimitEndsASlowBodyAndPassesAFastOne) {
    const TransferLimits low_speed{std::chrono::milliseconds(20000), 100,
                                   std::chrono::milliseconds(700)};
    Clock::time_point start = Clock::now();
    Download slow = download_bytes(url("/drip"), drip_timeouts(low_speed));
    double waited = seconds_since(start);
    EXPECT_EQ(slow.problem, DownloadProblem::TooSlow);
    EXPECT_EQ(slow.body, "");
    EXPECT_GE(waited, 0.7) << "not before a whole period";
    EXPECT_LT(waited, kGenerousSeconds) << "long before the deadline";

    Download fast = download_bytes(url("/stream/5000000"), drip_timeouts(low_speed));
    EXPECT_EQ(fast.problem, DownloadProblem::None);
    EXPECT_EQ(fast.body.size(), 5000000u);

#ifndef _WIN32
    // The pace is the body's: a head that trickles in meets the deadline instead (not under
    // Wine, see drip_paths).
    TransferLimits head_deadline = low_speed;
    head_deadline.deadline = std::chrono::milliseconds(2000);
    EXPECT_EQ(download_bytes(url("/drip-head"), drip_timeouts(head_deadline)).problem,
              DownloadProblem::PastDeadline);
#endif
}

// A body of gibibytes is cut at the size limit: read in pieces, never held whole.
TEST_F(DownloadTest, EndlessBodyStopsAtTheSizeLimit) {
    Clock::time_point start = Clock::now();
    Download download = download_bytes(url("/stream/" + std::to_string(2ull << 30)));
    EXPECT_EQ(download.problem, DownloadProblem::TooLarge);
    EXPECT_EQ(download.body, "");
    EXPECT_LT(seconds_since(start), 20.0);
}

TEST_F(DownloadTest, TextFetchLetsPendingEventsRunOnceBeforeSending) {
    int passes = 0;
    EXPECT_EQ(fetch_text(url("/ok"), [&passes] { ++passes; }), "hello");
    EXPECT_EQ(passes, 1);
}

}  // namespace
}  // namespace quorvi
