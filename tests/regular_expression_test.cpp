/*
 * Tests RegularExpression, which is used in order: prepare compiles a pattern with its options,
 * execute counts the matches in a text and keeps them, and sub_match_text reads a group of a match
 * back by 1-based numbers. The last prepare flag chooses one match or all. Any read that has no
 * match or group behind it gives an empty string.
 */
#include "support/regular_expression.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

TEST(RegularExpression, GlobalDecidesBetweenOneMatchAndAll) {
    RegularExpression expression;
    ASSERT_TRUE(expression.prepare(R"((\w+)=(\d+))", true, true, false));
    // Without the global flag the search stops after the first match and returns 1, though the
    // text holds three.
    EXPECT_EQ(expression.execute("a=1 b=2 c=3"), 1);
    EXPECT_EQ(expression.sub_match_text(1, 1), "a");
    EXPECT_EQ(expression.sub_match_text(2, 1), "") << "there is no second match";

    ASSERT_TRUE(expression.prepare(R"((\w+)=(\d+))", true, true, true));
    EXPECT_EQ(expression.execute("a=1 b=2 c=3"), 3);
    EXPECT_EQ(expression.match_count(), 3);
    EXPECT_EQ(expression.sub_match_text(3, 1), "c");
    EXPECT_EQ(expression.sub_match_text(3, 2), "3");
}

TEST(RegularExpression, PrepareDiscardsEarlierMatches) {
    RegularExpression expression;
    ASSERT_TRUE(expression.prepare("x"));
    ASSERT_EQ(expression.execute("x x"), 2);
    ASSERT_TRUE(expression.prepare("y"));
    // A new prepare clears the earlier text's two matches even before any execute.
    EXPECT_EQ(expression.match_count(), 0);
    EXPECT_EQ(expression.sub_match_text(1, 1), "");
}

TEST(RegularExpression, CaseAndLineOptions) {
    RegularExpression expression;
    ASSERT_TRUE(expression.prepare("^B$", true, true, true));
    // With both options on, ^B$ matches b and B, each on its own line, for 2. With both off the
    // whole text is not B, so 0, while the text "B" alone gives 1.
    EXPECT_EQ(expression.execute("a\nb\nB"), 2) << "ignore case and ^ $ at every line";
    ASSERT_TRUE(expression.prepare("^B$", false, false, true));
    EXPECT_EQ(expression.execute("a\nb\nB"), 0) << "case-sensitive, ^ $ only at the text's ends";
    EXPECT_EQ(expression.execute("B"), 1);
}

TEST(RegularExpression, GroupsThatTookNoPartAreEmpty) {
    RegularExpression expression;
    ASSERT_TRUE(expression.prepare("(a)(b)?(c)"));
    ASSERT_EQ(expression.execute("ac"), 1);
    EXPECT_EQ(expression.sub_match_text(1, 1), "a");
    // A group that took no part reads as empty, just like group 9 of a pattern that has only
    // three.
    EXPECT_EQ(expression.sub_match_text(1, 2), "");
    EXPECT_EQ(expression.sub_match_text(1, 3), "c");
    EXPECT_EQ(expression.sub_match_text(1, 9), "");
}

TEST(RegularExpression, UnusableObjectsFindNothing) {
    RegularExpression never_prepared;
    EXPECT_EQ(never_prepared.execute("text"), 0);
    EXPECT_EQ(never_prepared.sub_match_text(1, 1), "");

    RegularExpression malformed;
    // The result of prepare is ignored here: the failed pattern must leave the object finding
    // nothing.
    malformed.prepare("(unclosed");
    EXPECT_EQ(malformed.execute("(unclosed"), 0);
    EXPECT_EQ(malformed.match_count(), 0);
}

}  // namespace
}  // namespace quorvi
