#include "support/domain_name_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvi {
namespace {

TEST(DomainNameScripts, LabelsWhoseLettersMixScripts) {
    struct Case {
        std::string name;
        std::string label;  // empty: no label mixes scripts
        std::vector<std::string_view> scripts;
    };
    const std::vector<Case> cases = {
        {"paypal.test", "", {}},
        {"bücher.example", "", {}},                               // Latin letters beyond ASCII
        {"pаypal.test", "pаypal", {"Latin", "Cyrillic"}},         // a Cyrillic "а"
        {"xn--pypal-4ve.test", "pаypal", {"Latin", "Cyrillic"}},  // the same in its ASCII form
        {"www.ραypal.test", "ραypal", {"Greek", "Latin"}},
        {"аpple.ρay.test", "аpple", {"Cyrillic", "Latin"}},  // the first such label
        {"pаyρal.test", "pаyρal", {"Latin", "Cyrillic", "Greek"}},
        {"пример.испытание", "", {}},  // Cyrillic throughout
        {"пример.test", "", {}},       // each label in one script
        {"例子.测试", "", {}},
        {"qq音乐.com", "", {}},     // Latin beside Han, as Chinese names write them
        {"テレビ東京.jp", "", {}},  // Katakana and Han
        {"한국어abc.kr", "", {}},   // Hangul and Latin
        {"音乐пример.test", "音乐пример", {"Han", "Cyrillic"}},
        {"音乐123-456.cn", "", {}},  // digits and hyphens belong to every script
        {"пример-2024.test", "", {}},
        {"παράδειγμα.δοκιμή", "", {}},
        {"a\xCC\x81"
         "b.test",
         "",
         {}},  // a combining accent
        {"abcש.test", "abcש", {"Latin", "Hebrew"}},
        {"சோதனைabc.test", "சோதனைabc", {"Tamil", "Latin"}},
        {"a\xFF.test", "", {}},  // not UTF-8: not judged here
        {"", "", {}},
    };
    for (const Case& c : cases) {
        std::optional<MixedScriptLabel> mixed = label_mixing_scripts(c.name);
        if (c.label.empty()) {
            EXPECT_EQ(mixed, std::nullopt) << c.name << ": " << (mixed ? mixed->label : "");
            continue;
        }
        ASSERT_TRUE(mixed) << c.name;
        EXPECT_EQ(mixed->label, c.label) << c.name;
        EXPECT_EQ(mixed->scripts, c.scripts) << c.name;
    }
}

}  // namespace
}  // namespace quorvi
