// The system's IDNA conversion (libidn2 on Linux, IdnToAscii and IdnToUnicode on Windows): the
// same answers on both, so that both programs write the same hosts lines.
#include "support/domain_name_ascii.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvi {
namespace {

TEST(DomainNameAscii, UnicodeNamesGetTheirAsciiForm) {
    const std::pair<std::string, std::string> cases[] = {
        {"bücher.example", "xn--bcher-kva.example"},
        {"Bücher.EXAMPLE", "xn--bcher-kva.example"},
        {"例子.测试", "xn--fsqu00a.xn--0zwm56d"},
        {"пример.испытание", "xn--e1afmkfd.xn--80akhbyknj4f"},
        {"ｌｏｃａｌｈｏｓｔ", "localhost"},
        // ASCII names keep their bytes, letter case included.
        {"One.Example", "One.Example"},
        {"under_score.example", "under_score.example"},
        {"xn--bcher-kva.example", "xn--bcher-kva.example"},
        {"", ""},
    };
    for (const auto& [name, ascii] : cases) {
        EXPECT_EQ(domain_name_to_ascii(name), ascii) << name;
    }
}

TEST(DomainNameAscii, NamesWithoutAnAsciiForm) {
    std::string long_label;
    for (int i = 0; i < 64; ++i) {
        long_label += "ü";
    }
    for (std::string name : {std::string("a\xFF.example"), std::string("\xC3"),
                             std::string("\xED\xA0\x80.example"),  // an encoded surrogate
                             std::string("\xEE\x80\x80.example"),  // U+E000, private use
                             long_label + ".example"}) {
        EXPECT_EQ(domain_name_to_ascii(name), std::nullopt) << testing::PrintToString(name);
    }
}

TEST(DomainNameAscii, UnicodeFormForDisplay) {
    const std::pair<std::string, std::string> cases[] = {
        {"xn--bcher-kva.example", "bücher.example"},
        {"www.xn--fsqu00a.xn--0zwm56d", "www.例子.测试"},
        {"XN--BCHER-KVA.Example", "bücher.example"},
        {"plain.example", "plain.example"},
        {"bücher.example", "bücher.example"},
        // Not Punycode: shown as it is.
        {"xn--zz.example", "xn--zz.example"},
        {"xn--.example", "xn--.example"},
    };
    for (const auto& [name, unicode] : cases) {
        EXPECT_EQ(domain_name_to_unicode(name), unicode) << name;
    }
}

}  // namespace
}  // namespace quorvi
