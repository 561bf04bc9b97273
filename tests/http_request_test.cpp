/*
 * Tests the HTTP request layer in three parts: `with_http_scheme` URL completion, `TransferWatch`
 * timing, and `HttpRequest` against a local test server. The `TransferWatch` tests pass time
 * points counted from a zero-valued clock point, so their deadlines and low-speed periods are
 * checked without real waiting. The `HttpRequest` tests use the `WithHttpTestServer` fixture,
 * which skips them when the server's state file cannot be read. Each request test follows the
 * order open, optional `set_proxy`, send, then read status, failure, headers and body.
 */
#include "source/http_request.h"

#include <gtest/gtest.h>

#include <chrono>

#include "http_test_server.h"

namespace quorvi {
namespace {

TEST(HttpRequestUrl, SchemeCompletion) {
    struct Case {
        const char* url;
        const char* completed;
    };
    const Case cases[] = {
        {"example.org/data.ini", "http://example.org/data.ini"},
        {"https://example.org/", "https://example.org/"},
        {"HTTPS://EXAMPLE.ORG/", "HTTPS://EXAMPLE.ORG/"},
        {"Http://example.org", "Http://example.org"},
        // Only the first four letters count, as the request object has always compared them.
        {"httpbin.example/x", "httpbin.example/x"},
        {"ftp://example.org/", "http://ftp://example.org/"},
        {"", "http://"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_http_scheme(c.url), c.completed) << c.url;
    }
}

using std::chrono::milliseconds;
using WatchClock = TransferWatch::Clock;

// The limits here are a 3000 ms deadline and no low-speed rule. Starting the body at 100 ms does
// not move the deadline, and a gigabyte received does not hold it off. The deadline is reached at
// exactly 3000 ms. After it, `longest_wait` stays at 1 ms while `time_left` drops to 0.
TEST(TransferWatch, DeadlineCountsFromTheStartWhateverArrives) {
    const WatchClock::time_point start{};
    TransferWatch watch({milliseconds(3000), 0, milliseconds(0)}, start);
    watch.body_begins(start + milliseconds(100));
    EXPECT_EQ(watch.judge(start + milliseconds(2999), 1u << 30), TransferVerdict::Going);
    EXPECT_EQ(watch.longest_wait(start + milliseconds(2000)), milliseconds(1000));
    EXPECT_EQ(watch.judge(start + milliseconds(3000), 1u << 30), TransferVerdict::PastDeadline);
    EXPECT_EQ(watch.longest_wait(start + milliseconds(5000)), milliseconds(1)) << "never 0";
    EXPECT_EQ(watch.time_left(start + milliseconds(2000)), milliseconds(1000));
    EXPECT_EQ(watch.time_left(start + milliseconds(5000)), milliseconds(0));
}

// The rule is at least 100 bytes per 1000 ms period. Before `body_begins`, even 0 bytes after 5 s
// is `Going`, and the longest wait is what remains of the 60 s deadline.
TEST(TransferWatch, LowSpeedPeriodsFollowEachOtherOnceTheBodyBegins) {
    const WatchClock::time_point start{};
    auto at = [start](int ms) { return start + milliseconds(ms); };
    TransferWatch watch({milliseconds(60000), 100, milliseconds(1000)}, start);
    EXPECT_EQ(watch.judge(at(5000), 0), TransferVerdict::Going) << "no pace before the body";
    EXPECT_EQ(watch.longest_wait(at(5000)), milliseconds(55000));

    watch.body_begins(at(5000));
    watch.body_begins(at(5500));  // only the first call counts
    // The first period runs from 5000 to 6000 ms, so at 5200 ms the wait is capped at 800 ms
    // rather than the 54800 ms left before the deadline.
    EXPECT_EQ(watch.longest_wait(at(5200)), milliseconds(800));
    EXPECT_EQ(watch.judge(at(5999), 0), TransferVerdict::Going) << "the period is not over";
    EXPECT_EQ(watch.judge(at(6000), 100), TransferVerdict::Going) << "exactly enough";
    // The next period counts from 6000 ms and 100 bytes.
    EXPECT_EQ(watch.judge(at(6900), 100), TransferVerdict::Going);
    // Only 199 − 100 = 99 bytes arrived in the period from 6000 to 7000 ms, one short of the 100
    // required.
    EXPECT_EQ(watch.judge(at(7000), 199), TransferVerdict::TooSlow);
}

// A zero byte count or a zero period switches the pace rule off. In both cases only the deadline
// matters: 0 bytes at 59 s is still `Going`, and the longest wait is the whole 60 s.
TEST(TransferWatch, NoLowSpeedLimitWithoutBytesOrPeriod) {
    const WatchClock::time_point start{};
    for (const TransferLimits& limits :
         {TransferLimits{milliseconds(60000), 0, milliseconds(1000)},
          TransferLimits{milliseconds(60000), 100, milliseconds(0)}}) {
        TransferWatch watch(limits, start);
        watch.body_begins(start);
        EXPECT_EQ(watch.judge(start + milliseconds(59000), 0), TransferVerdict::Going);
        EXPECT_EQ(watch.longest_wait(start), milliseconds(60000));
    }
}

using HttpRequestTest = WithHttpTestServer;

TEST_F(HttpRequestTest, OpenCompletesTheUrlAndAnswersAreRead) {
    HttpRequest request;
    ASSERT_TRUE(request.is_created());
    // Strips the scheme so that `open` has to put it back into this same string, which it takes by
    // reference.
    std::string address = url("/ok").substr(std::string("http://").size());
    request.open(address);
    EXPECT_EQ(address, url("/ok")) << "the caller's address is completed in place";
    EXPECT_EQ(request.url(), address);
    request.send();
    EXPECT_EQ(request.status(), 200);
    EXPECT_EQ(request.response_header("Content-Length"), "5");
    // A header the response does not carry reads as an empty string.
    EXPECT_EQ(request.response_header("Content-Encoding"), "") << "absent header";
    EXPECT_EQ(request.response_body(), "hello");
}

// A non-200 answer is still an answer. It records no failure and keeps the server's body.
TEST_F(HttpRequestTest, StatusOtherThan200KeepsItsBody) {
    HttpRequest request;
    std::string address = url("/not-found");
    request.open(address);
    request.send();
    EXPECT_EQ(request.status(), 404);
    EXPECT_EQ(request.failure(), RequestFailure::None);
    EXPECT_EQ(request.response_body(), "not found body");
}

// Nothing listens on the closed port, so status 0 and `RequestFailure::NoAnswer` mark the missing
// answer, and header and body read as empty.
TEST_F(HttpRequestTest, RefusedConnectionGivesEmptyResults) {
    HttpRequest request;
    std::string address = closed_url("/ok");
    request.open(address);
    request.send();
    EXPECT_EQ(request.status(), 0);
    EXPECT_EQ(request.failure(), RequestFailure::NoAnswer);
    EXPECT_EQ(request.response_header("Content-Length"), "");
    EXPECT_EQ(request.response_body(), "");
}

TEST_F(HttpRequestTest, ProxySettingDecidesTheRoute) {
    // A proxy that refuses connections: going through it fails, going direct succeeds.
    std::string address = url("/ok");
#ifndef _WIN32
    // Wine's WinHTTP goes direct to 127.0.0.1 even through a named proxy, so this half
    // only shows something natively.
    std::string dead_proxy = "127.0.0.1:" + std::to_string(closed_port());
    HttpRequest through_proxy;
    through_proxy.open(address);
    // The proxy is chosen after `open` and before `send`. It points at the port where connections
    // are refused.
    through_proxy.set_proxy(ProxySetting::Proxy, dead_proxy, "");
    through_proxy.send();
    EXPECT_NE(through_proxy.status(), 200);
#endif

    HttpRequest direct;
    direct.open(address);
    // With `Direct`, the proxy name and bypass strings are empty.
    direct.set_proxy(ProxySetting::Direct, "", "");
    direct.send();
    EXPECT_EQ(direct.status(), 200);
}

}  // namespace
}  // namespace quorvi
