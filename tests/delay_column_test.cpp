/*
 * Tests how DelayColumn turns probe samples into a row's state, text and figures, using texts from
 * the example catalogue. It covers how unsent samples change that result, and how row_figures
 * computes median, loss and jitter. Further tests check which fast answers count as local, and
 * when a run as a whole is flagged as answered locally. The last tests cover loss and jitter
 * texts, the reverse-proxy group name test, and the delay_order ranking of rows.
 */
#include "latency/delay_column.h"

#include "app/delay_texts.h"

#include <gtest/gtest.h>

#include "groups/group_entry.h"
#include "latency/row_order.h"
#include "source/keyvalue_reader.h"
#include "support/file_io.h"
#include "support/ipv4_address.h"
#include "support/ipv6_address.h"

namespace quorvi {
namespace {

// Loads examples/catalogue.ini from the source tree; if the file cannot be read, the reader is
// loaded with empty text.
KeyValueReader example_catalogue() {
    KeyValueReader catalogue;
    catalogue.load_text(
        read_file_bytes(path_from_utf8(std::string(QUORVI_SOURCE_DIR) + "/examples/catalogue.ini"))
            .value_or(""));
    return catalogue;
}

// One expected outcome: mode, reverse-proxy flag and language go in, samples are probed delays
// (nullopt for no answer), and state, shown text and median are expected out.
struct ColumnCase {
    CheckMode mode;
    bool reverse_proxy;
    Language language;
    std::vector<ProbeResult> samples;
    RowState state;
    std::string text;
    std::optional<double> median;
};

TEST(DelayColumn, TextsOfEveryOutcome) {
    KeyValueReader catalogue = example_catalogue();
    const std::optional<double> none;
    // Samples 22.5 and 24.4 have median 23.45 but show "23", and a reverse-proxy row that answers
    // shows "Normal" yet keeps its median.
    const ColumnCase cases[] = {
        {CheckMode::Tcp, false, Language::EN, {23}, RowState::Measured, "23", 23},
        {CheckMode::Tcp, false, Language::EN, {22.5, 24.4}, RowState::Measured, "23", 23.45},
        {CheckMode::Icmp, false, Language::SC, {0}, RowState::Measured, "0", 0},
        {CheckMode::Tcp, false, Language::EN, {none, 7}, RowState::Measured, "7", 7},
        {CheckMode::Tcp, false, Language::EN, {none}, RowState::Failed, "Connection failed", none},
        {CheckMode::Tcp, false, Language::SC, {none, none}, RowState::Failed, "连接失败", none},
        {CheckMode::Icmp, false, Language::EN, {none}, RowState::Failed, "Time out", none},
        {CheckMode::Icmp, true, Language::SC, {none}, RowState::Failed, "超时", none},
        {CheckMode::Tcp, true, Language::EN, {41}, RowState::Normal, "Normal", 41},
        {CheckMode::Icmp, true, Language::SC, {0}, RowState::Normal, "正常", 0},
    };
    for (const ColumnCase& c : cases) {
        // Failure text depends on mode: TCP reads as a failed connection and ICMP as a time out,
        // reverse proxy or not.
        DelayColumn column(delay_texts(Messages(&catalogue, c.language, false), c.mode), c.mode,
                           c.reverse_proxy);
        RowResult result = column.result("203.0.113.1", c.samples);
        EXPECT_EQ(result.state, c.state) << c.text;
        EXPECT_EQ(result.text, c.text);
        // The median is expected on Measured and Normal rows and absent on Failed rows.
        ASSERT_EQ(result.ms.has_value(), c.median.has_value()) << c.text;
        if (c.median) {
            EXPECT_DOUBLE_EQ(*result.ms, *c.median) << c.text << ": the figure stays beside it";
        }
        // The row carries the raw samples unchanged, so later loss and jitter figures can be
        // computed from it.
        EXPECT_EQ(result.samples, c.samples);
    }
    // The measuring placeholder comes from the same texts in either mode and language.
    EXPECT_EQ(DelayColumn(delay_texts(Messages(&catalogue, Language::EN, false), CheckMode::Tcp),
                          CheckMode::Tcp, false)
                  .measuring()
                  .text,
              "Measuring...");
    EXPECT_EQ(DelayColumn(delay_texts(Messages(&catalogue, Language::SC, false), CheckMode::Icmp),
                          CheckMode::Icmp, false)
                  .measuring()
                  .text,
              "测速中...");
}

// A sample that was never sent says nothing of the address: the figures count the sent ones
// only, and a row with none sent reads "Not measured" rather than a failure.
TEST(DelayColumn, UnsentSamplesAreNeitherAnswersNorLosses) {
    // Each unsent outcome names what ran short, sockets or threads, and the row reports that
    // shortage.
    KeyValueReader catalogue = example_catalogue();
    const SampleOutcome sockets = SampleOutcome::unsent(Shortage::Sockets);
    const SampleOutcome threads = SampleOutcome::unsent(Shortage::Threads);
    struct Case {
        std::vector<SampleOutcome> outcomes;
        Language language;
        RowState state;
        std::string text;
        std::vector<ProbeResult> sent;
        std::string loss;
        Shortage shortage;
    };
    // In {20, sockets, none, sockets} two samples were sent and one of them answered. The row is
    // therefore Measured at 20 with 50% loss, and the two unsent samples are counted apart.
    const Case cases[] = {
        {{sockets, sockets},
         Language::EN,
         RowState::NotMeasured,
         "Not measured",
         {},
         "",
         Shortage::Sockets},
        {{threads}, Language::SC, RowState::NotMeasured, "未测量", {}, "", Shortage::Threads},
        {{ProbeResult(20), sockets, std::nullopt, sockets},
         Language::EN,
         RowState::Measured,
         "20",
         {20, std::nullopt},
         "50%",
         Shortage::Sockets},
        {{std::nullopt, threads},
         Language::EN,
         RowState::Failed,
         "Connection failed",
         {std::nullopt},
         "100%",
         Shortage::Threads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DelayColumn column(delay_texts(Messages(&catalogue, c.language, false), CheckMode::Tcp),
                           CheckMode::Tcp, false);
        RowResult row = column.result("203.0.113.1", std::span<const SampleOutcome>(c.outcomes));
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.samples, c.sent);
        EXPECT_EQ(loss_text(row), c.loss);
        // The unsent count is whatever the outcomes held beyond the samples kept as sent.
        EXPECT_EQ(row.unsent, c.outcomes.size() - c.sent.size());
        EXPECT_EQ(row.shortage, c.shortage);
    }
}

// Expected median, loss share from 0 to 1, and jitter in ms for one list of samples.
struct FiguresCase {
    const char* what;
    std::vector<ProbeResult> samples;
    std::optional<double> median;
    double loss;
    double jitter;
};

TEST(RowFigures, MedianLossAndJitter) {
    const std::optional<double> none;
    // Jitter is the mean absolute step between consecutive answers. For 20, 21, 400, 20 the steps
    // are 1, 379 and 380, giving 760/3, while the sorted middle pair 20 and 21 gives median 20.5.
    // Losses are skipped rather than breaking the sequence, so none, 10, none, 30 has jitter 20.
    // With no samples at all, loss is 0.
    const FiguresCase cases[] = {
        {"one sample", {12.5}, 12.5, 0, 0},
        {"odd count: the middle one", {30, 10, 20}, 20, 0, 15},
        {"even count: between the middle two", {10, 40, 20, 30}, 25, 0, 20},
        {"a queued sample does not move the median", {20, 21, 400, 20}, 20.5, 0, 760.0 / 3},
        {"alternating delays", {10, 30, 10, 30}, 20, 0, 20},
        {"losses count in the share, not in the figures", {none, 10, none, 30}, 20, 0.5, 20},
        {"one answer: no jitter", {none, none, none, 7}, 7, 0.75, 0},
        {"no answer", {none, none, none, none}, none, 1, 0},
        {"no samples", {}, none, 0, 0},
    };
    for (const FiguresCase& c : cases) {
        RowFigures figures = row_figures(c.samples);
        EXPECT_EQ(figures.median_ms, c.median) << c.what;
        EXPECT_DOUBLE_EQ(figures.loss, c.loss) << c.what;
        EXPECT_DOUBLE_EQ(figures.jitter_ms, c.jitter) << c.what;
    }
}

TEST(RowFigures, LocalAnswersOnlyFromAddressesThatCannotBeSoNear) {
    const struct {
        const char* address;
        bool local_network;
    } addresses[] = {
        {"127.0.0.1", true},     {"127.255.0.9", true},  {"10.1.2.3", true},
        {"172.16.0.1", true},    {"172.31.255.1", true}, {"172.32.0.1", false},
        {"172.15.0.1", false},   {"192.168.1.1", true},  {"192.169.1.1", false},
        {"169.254.3.4", true},   {"169.253.3.4", false}, {"100.64.0.1", true},
        {"100.127.255.1", true}, {"100.128.0.1", false}, {"100.63.0.1", false},
        {"198.51.100.7", false}, {"104.16.0.1", false},  {"11.0.0.1", false},
    };
    for (const auto& c : addresses) {
        EXPECT_EQ(is_local_network_address(*parse_ipv4(c.address)), c.local_network) << c.address;
        // The first figure is the delay: 0.2 ms is quick enough that an answer from a non-local
        // address is called a local answer.
        RowFigures fast{0.2, 0, 0};
        EXPECT_EQ(is_local_answer(c.address, fast), !c.local_network) << c.address;
    }
    const struct {
        const char* address;
        bool local_network;
    } ipv6_addresses[] = {
        {"::1", true},
        {"fe80::1", true},
        {"febf:ffff::1", true},
        {"fec0::1", false},
        {"fe7f::1", false},
        {"fc00::1", true},
        {"fdff:1234::9", true},
        {"fe00::1", false},
        {"fb00::1", false},
        {"::ffff:192.168.1.1", true},
        {"::ffff:104.16.0.1", false},
        {"::", false},
        {"::2", false},
        {"2001:db8::1", false},
        {"2606:4700::6810:1", false},
    };
    for (const auto& c : ipv6_addresses) {
        EXPECT_EQ(is_local_network_address(*parse_ipv6(c.address)), c.local_network) << c.address;
        RowFigures fast{0.2, 0, 0};
        EXPECT_EQ(is_local_answer(c.address, fast), !c.local_network) << c.address;
    }
    // Only plain address literals are judged: a zone suffix or a host name gives false, and so
    // does a row with no median.
    EXPECT_FALSE(is_local_answer("fe80::1%eth0", RowFigures{0.1, 0, 0})) << "not an address";
    EXPECT_FALSE(is_local_answer("104.16.0.1", RowFigures{1.0, 0, 0})) << "1 ms is not under 1 ms";
    EXPECT_TRUE(is_local_answer("104.16.0.1", RowFigures{0.999, 0, 0}));
    EXPECT_FALSE(is_local_answer("104.16.0.1", RowFigures{}));
    EXPECT_FALSE(is_local_answer("example.com", RowFigures{0.1, 0, 0})) << "names are not judged";
}

// Builds a row by hand, so that ordering and warning tests need no probing.
RowResult row_of(RowState state, std::optional<double> ms, std::string text) {
    RowResult row;
    row.state = state;
    row.ms = ms;
    row.text = std::move(text);
    return row;
}

RowResult shown(std::int32_t ms, bool local = false) {
    RowResult row = row_of(RowState::Measured, ms, std::to_string(ms));
    row.local_answer = local;
    return row;
}

// The run is flagged when local answers make up at least half of the rows that show a figure. For
// example, one of two rows counts, while one of three does not.
TEST(DelayColumn, TheRunWarnsWhenHalfItsAnswersAreLocal) {
    RowResult failed_row = row_of(RowState::Failed, std::nullopt, "Time out");
    RowResult normal_row = row_of(RowState::Normal, 0, "Normal");
    EXPECT_TRUE(answered_locally(std::vector{shown(0, true), shown(40)}));
    EXPECT_TRUE(answered_locally(std::vector{shown(0, true), failed_row, failed_row}))
        << "rows without an answer do not count";
    EXPECT_FALSE(answered_locally(std::vector{shown(0, true), shown(40), shown(50)}));
    EXPECT_FALSE(answered_locally(std::vector{normal_row, failed_row}));
    EXPECT_FALSE(answered_locally(std::vector<RowResult>{}));

    // The four texts are taken in order, and "warning" fills the last place.
    DelayColumn column({"Measuring...", "Time out", "Normal", "warning"}, CheckMode::Tcp, false);
    EXPECT_TRUE(column.result("198.51.100.7", std::vector<ProbeResult>{0.1, 0.2}).local_answer);
    EXPECT_FALSE(column.result("192.168.1.1", std::vector<ProbeResult>{0.1, 0.2}).local_answer);
    EXPECT_FALSE(DelayColumn({"", "", "Normal", ""}, CheckMode::Tcp, true)
                     .result("198.51.100.7", std::vector<ProbeResult>{0.1})
                     .local_answer)
        << "a hidden figure misleads nobody";
}

// One lost answer of three shows as "33%", and answers 20 then 23 give a jitter of "3 ms".
TEST(DelayColumn, LossAndJitterTexts) {
    DelayColumn column({"Measuring...", "Time out", "Normal", ""}, CheckMode::Icmp, false);
    RowResult lossy = column.result("203.0.113.1", std::vector<ProbeResult>{20, std::nullopt, 23});
    EXPECT_EQ(loss_text(lossy), "33%");
    EXPECT_EQ(jitter_text(lossy), "3 ms");
    RowResult failed = column.result("203.0.113.1", std::vector<ProbeResult>{std::nullopt});
    EXPECT_EQ(loss_text(failed), "100%");
    EXPECT_EQ(jitter_text(failed), "");
    // Rows without measured figures, whether measuring or Normal under reverse proxy, show neither
    // loss nor jitter.
    EXPECT_EQ(loss_text(column.measuring()), "");
    RowResult normal = DelayColumn({"", "", "Normal", ""}, CheckMode::Tcp, true)
                           .result("203.0.113.1", std::vector<ProbeResult>{5});
    EXPECT_EQ(loss_text(normal), "");
    EXPECT_EQ(jitter_text(normal), "");
}

// The match is a case-sensitive search for the phrase anywhere in the group name.
TEST(DelayColumn, ReverseProxyGroupTest) {
    EXPECT_TRUE(is_reverse_proxy_group("Reverse proxy"));
    EXPECT_TRUE(is_reverse_proxy_group("xReverse proxyx"));
    EXPECT_FALSE(is_reverse_proxy_group("reverse proxy"));
    EXPECT_FALSE(is_reverse_proxy_group("Loopback"));
}

// Builds a Measured row whose text is the delay; loss is a share from 0 to 1.
RowResult measured(double ms, double loss = 0) {
    RowResult row = row_of(RowState::Measured, ms, std::to_string(ms));
    row.loss = loss;
    return row;
}
RowResult local(double ms, double loss = 0) {
    RowResult row = measured(ms, loss);
    row.local_answer = true;
    return row;
}
RowResult normal(std::int32_t ms) {
    return row_of(RowState::Normal, ms, "Normal");
}
RowResult failed() {
    return row_of(RowState::Failed, std::nullopt, "Time out");
}

struct OrderCase {
    const char* what;
    std::vector<RowResult> rows;
    std::vector<std::size_t> order;
};

// Ranking runs from whole rows by delay, then lossy rows by loss and then delay, then local
// answers by delay, then Normal rows in list order. Failed and Measuring rows come after those,
// and rows with nothing sent come last. Ties keep list order. For example, failed, local 0.1,
// normal 3, lossy 80, local 0.05 and 200 yields 5, 3, 4, 1, 2, 0.
TEST(RowOrder, WholeThenLossyThenLocalThenNormalThenFailed) {
    const OrderCase cases[] = {
        {"ascending delays, failure last",
         {measured(23), measured(7), measured(150), failed()},
         {1, 0, 2, 3}},
        {"a slow answer still beats a failure", {failed(), measured(1200), failed()}, {1, 0, 2}},
        {"0 ms is the fastest, not a failure", {measured(5), failed(), measured(0)}, {2, 0, 1}},
        {"ties keep the list's order",
         {measured(9), measured(3), measured(9), measured(3)},
         {1, 3, 0, 2}},
        {"failures keep their order", {failed(), failed(), failed()}, {0, 1, 2}},
        {"hidden figures do not reorder Normal rows",
         {failed(), normal(80), measured(30), normal(2)},
         {2, 1, 3, 0}},
        {"an unmeasured row goes with the failures",
         {row_of(RowState::Measuring, std::nullopt, "Measuring..."), measured(4)},
         {1, 0}},
        {"a fast row that loses answers comes after every whole one",
         {measured(5, 0.5), measured(300), measured(2, 0.25)},
         {1, 2, 0}},
        {"lossy rows by loss, then by delay",
         {measured(50, 0.5), measured(90, 0.25), measured(10, 0.5), measured(95, 0.25)},
         {1, 3, 2, 0}},
        {"local answers after the lossy rows, before Normal and failed ones",
         {failed(), local(0.1), normal(3), measured(80, 0.75), local(0.05), measured(200)},
         {5, 3, 4, 1, 2, 0}},
        {"a row none of whose samples was sent comes after the failures",
         {row_of(RowState::NotMeasured, std::nullopt, "Not measured"), failed(), measured(9)},
         {2, 1, 0}},
        {"no rows", {}, {}},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(delay_order(c.rows), c.order) << c.what;
    }
}

}  // namespace
}  // namespace quorvi
