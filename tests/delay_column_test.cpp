#include "latency/delay_column.h"

#include "app/delay_texts.h"

#include <gtest/gtest.h>

#include "groups/group_entry.h"
#include "latency/row_order.h"
#include "source/keyvalue_reader.h"
#include "support/file_io.h"

namespace quorvi {
namespace {

KeyValueReader example_catalogue() {
    KeyValueReader catalogue;
    catalogue.load_text(
        read_file_bytes(path_from_utf8(std::string(QUORVI_SOURCE_DIR) + "/examples/catalogue.ini"))
            .value_or(""));
    return catalogue;
}

struct ColumnCase {
    CheckMode mode;
    bool reverse_proxy;
    Language language;
    ProbeResult probe;
    RowState state;
    std::string text;
};

TEST(DelayColumn, TextsOfEveryOutcome) {
    KeyValueReader catalogue = example_catalogue();
    const ColumnCase cases[] = {
        {CheckMode::Tcp, false, Language::EN, 23, RowState::Measured, "23"},
        {CheckMode::Icmp, false, Language::SC, 0, RowState::Measured, "0"},
        {CheckMode::Tcp, false, Language::EN, std::nullopt, RowState::Failed, "Connection failed"},
        {CheckMode::Tcp, false, Language::SC, std::nullopt, RowState::Failed, "连接失败"},
        {CheckMode::Icmp, false, Language::EN, std::nullopt, RowState::Failed, "Time out"},
        {CheckMode::Icmp, true, Language::SC, std::nullopt, RowState::Failed, "超时"},
        {CheckMode::Tcp, true, Language::EN, 41, RowState::Normal, "Normal"},
        {CheckMode::Icmp, true, Language::SC, 0, RowState::Normal, "正常"},
    };
    for (const ColumnCase& c : cases) {
        DelayColumn column(delay_texts(Messages(&catalogue, c.language, false), c.mode), c.mode,
                           c.reverse_proxy);
        RowResult result = column.result(c.probe);
        EXPECT_EQ(result.state, c.state) << c.text;
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.ms, c.probe) << c.text << ": the figure stays beside the text";
    }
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

TEST(DelayColumn, ReverseProxyGroupTest) {
    EXPECT_TRUE(is_reverse_proxy_group("Reverse proxy"));
    EXPECT_TRUE(is_reverse_proxy_group("xReverse proxyx"));
    EXPECT_FALSE(is_reverse_proxy_group("reverse proxy"));
    EXPECT_FALSE(is_reverse_proxy_group("Loopback"));
}

RowResult measured(std::int32_t ms) {
    return {RowState::Measured, ms, std::to_string(ms)};
}
RowResult normal(std::int32_t ms) {
    return {RowState::Normal, ms, "Normal"};
}
RowResult failed() {
    return {RowState::Failed, std::nullopt, "Time out"};
}

struct OrderCase {
    const char* what;
    std::vector<RowResult> rows;
    std::vector<std::size_t> order;
};

TEST(RowOrder, FastestFirstThenNormalThenFailed) {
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
         {{RowState::Measuring, std::nullopt, "Measuring..."}, measured(4)},
         {1, 0}},
        {"no rows", {}, {}},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(delay_order(c.rows), c.order) << c.what;
    }
}

}  // namespace
}  // namespace quorvi
