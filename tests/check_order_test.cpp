// The address list after a check: of the rows answered from afar, those that serve the entry's
// names first, each tier in delay order; the rest where the delay order puts them.
#include "app/check_order.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

using V = IdentityVerdict;

// Pairs a row's result with the verdict that the test turns into an IdentityResult; unless set,
// the verdict is NotChecked.
struct Row {
    RowResult result;
    V verdict = V::NotChecked;
};

// loss defaults to 0, so most cases are ordered by delay alone.
Row measured(double ms, V verdict, double loss = 0) {
    Row row;
    row.result.state = RowState::Measured;
    row.result.ms = ms;
    row.result.loss = loss;
    row.verdict = verdict;
    return row;
}
// A measured row flagged as answered locally, which is placed after every row answered from afar,
// whatever its delay.
Row local(double ms, V verdict) {
    Row row = measured(ms, verdict);
    row.result.local_answer = true;
    return row;
}
// A row in the Normal state rather than Measured, so it stays out of the verdict tiers.
Row normal(double ms, V verdict) {
    Row row = measured(ms, verdict);
    row.result.state = RowState::Normal;
    return row;
}
IdentityResult identity(V verdict) {
    IdentityResult result;
    result.verdict = verdict;
    return result;
}
// Only the state is set: a failed row has no delay and ends up after every row that has one.
Row failed() {
    Row row;
    row.result.state = RowState::Failed;
    return row;
}

// The expected orders show three tiers among measured remote rows: Serves, AnswersHttp and
// NotChecked first, Partial next, every other verdict last. Within a tier, lower loss wins before
// lower delay: 80 ms without loss goes before 5 ms with 0.25 loss. Equal rows keep their list
// order. Local, Normal and failed rows follow in delay order, failed rows last.
TEST(CheckOrder, ServingRowsFirstThenPartialThenTheRest) {
    const struct {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::size_t> order;
    } cases[] = {
        {"a fast wrong certificate goes after a slow serving row",
         {measured(5, V::WrongName), measured(90, V::Serves), measured(40, V::Serves)},
         {2, 1, 0}},
        {"HTTP answers and unchecked rows serve",
         {measured(30, V::NoHttp), measured(50, V::AnswersHttp), measured(20, V::NotChecked)},
         {2, 1, 0}},
        {"partial between serving and the others",
         {measured(1, V::Untrusted), measured(9, V::Partial), measured(50, V::Serves)},
         {2, 1, 0}},
        {"every failing verdict in one tier, by delay",
         {measured(70, V::Expired), measured(10, V::NoAnswer), measured(40, V::NoTls),
          measured(20, V::Untrusted), measured(30, V::WrongName), measured(60, V::NoHttp)},
         {1, 3, 4, 2, 5, 0}},
        {"within a tier, loss before delay",
         {measured(5, V::Serves, 0.25), measured(80, V::Serves), measured(2, V::Partial, 0.5),
          measured(60, V::Partial)},
         {1, 0, 3, 2}},
        {"ties keep the list's order",
         {measured(9, V::WrongName), measured(9, V::Serves), measured(9, V::NoTls),
          measured(9, V::Serves)},
         {1, 3, 0, 2}},
        {"local answers, Normal rows and failures keep their places after every measured row",
         {failed(), local(0.1, V::Serves), normal(3, V::Serves), measured(80, V::NoTls),
          local(0.05, V::WrongName), measured(200, V::Serves)},
         {5, 3, 4, 1, 2, 0}},
        {"without identities, the delay order",
         {measured(30, V::NotChecked), failed(), measured(10, V::NotChecked)},
         {2, 0, 1}},
        {"no rows", {}, {}},
    };
    // Builds one RowResult and one IdentityResult per row, at the same index, as check_order
    // expects.
    for (const auto& c : cases) {
        std::vector<RowResult> rows;
        std::vector<IdentityResult> identities;
        for (const Row& row : c.rows) {
            rows.push_back(row.result);
            identities.push_back(identity(row.verdict));
        }
        EXPECT_EQ(check_order(rows, identities), c.order) << c.what;
    }
}

TEST(CheckOrder, RowsWithoutAnIdentityCountAsNotChecked) {
    // A session cancelled before its identity test ends with fewer identities than rows.
    std::vector<RowResult> rows = {measured(50, V::NotChecked).result,
                                   measured(10, V::NotChecked).result,
                                   measured(5, V::NotChecked).result};
    // Rows 1 and 2 have no identity and count as NotChecked, which serves, so they lead in delay
    // order, while row 0's WrongName puts it last.
    std::vector<IdentityResult> identities = {identity(V::WrongName)};
    EXPECT_EQ(check_order(rows, identities), (std::vector<std::size_t>{2, 1, 0}));
}

}  // namespace
}  // namespace quorvi
