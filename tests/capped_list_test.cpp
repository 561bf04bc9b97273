// A box lists at most ten names and counts the rest; the warning after an apply says where the
// full list is only when it left names out.
#include "app/capped_list.h"

#include <gtest/gtest.h>

#include "app/pin_texts.h"

namespace quorvi {
namespace {

// Names are numbered from 1, as in n1.test, n2.test and so on, so the first name of any non-empty
// list is n1.test and the tenth is n10.test.
std::vector<std::string> numbered_names(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t n = 1; n <= count; ++n) {
        names.push_back("n" + std::to_string(n) + ".test");
    }
    return names;
}

TEST(CappedList, FirstTenThenTheCountOfTheRest) {
    struct Case {
        std::size_t names;
        Language language;
        std::size_t listed;
        std::string last;
    };
    // Up to ten names come back as they are; from eleven on, ten names plus one count line come
    // back, so 11 and 2000 names both give 11 items. For 2000 the count line reads "and 1990
    // more", and the SC case shows the language choosing that line's text.
    for (const Case& c :
         {Case{0, Language::EN, 0, ""}, Case{1, Language::EN, 1, "n1.test"},
          Case{10, Language::EN, 10, "n10.test"}, Case{11, Language::EN, 11, "and 1 more"},
          Case{2000, Language::EN, 11, "and 1990 more"}, Case{100, Language::SC, 11, "另有90个"}}) {
        std::vector<std::string> capped = capped_list(numbered_names(c.names), c.language);
        ASSERT_EQ(capped.size(), c.listed) << c.names << " names";
        // An empty result has no back() or front(), so only the size is checked for zero names.
        if (c.listed > 0) {
            EXPECT_EQ(capped.back(), c.last) << c.names << " names";
            EXPECT_EQ(capped.front(), "n1.test");
        }
    }
}

// Each name gets the NoAnswerInTime verdict and checked is set, so every name counts as not in
// effect and belongs in the warning.
PinCheck not_in_effect_check(std::size_t count) {
    PinCheck check;
    check.checked = true;
    for (const std::string& name : numbered_names(count)) {
        NameCheck checked;
        checked.name = name;
        checked.verdict = NameVerdict::NoAnswerInTime;
        check.names.push_back(checked);
    }
    return check;
}

TEST(CappedList, NotInEffectWarningListsTenAndPointsToTheFullList) {
    PinTexts texts(Language::EN);
    PinCheck hundred = not_in_effect_check(100);
    std::string expected = "The hosts file was written, but not every name is in effect yet:\n";
    for (std::size_t n = 0; n < 10; ++n) {
        expected += "\n" + texts.name_line(hundred.names[n]);
    }
    // The warning is the header, each of the first ten name lines after a line break, the count of
    // the other 90, and then the caller's text about where the full list is.
    EXPECT_EQ(texts.warning(hundred, "See the list."), expected + "\nand 90 more\nSee the list.");
    EXPECT_EQ(texts.not_in_effect_lines(hundred).size(), 100u) << "the full list stays whole";

    PinCheck ten = not_in_effect_check(10);
    std::string warning = texts.warning(ten, "See the list.");
    // With exactly ten names nothing is left out, so the warning ends on the last name line, with
    // no count line and no "See the list." text.
    EXPECT_TRUE(warning.ends_with("\n" + texts.name_line(ten.names.back()))) << warning;
}

}  // namespace
}  // namespace quorvi
