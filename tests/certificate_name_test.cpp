// Which host names a certificate's DNS names cover.
#include "identity/certificate_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvi {
namespace {

struct NameCase {
    const char* pattern;
    const char* host;
    bool covers;
};

TEST(CertificateName, CoversByTheRulesBrowsersApply) {
    const NameCase cases[] = {
        {"a.example.com", "a.example.com", true},
        {"a.example.com", "b.example.com", false},
        {"a.example.com", "example.com", false},
        // Letter case and one trailing dot on either side do not matter.
        {"A.Example.COM", "a.example.com", true},
        {"a.example.com", "A.EXAMPLE.com", true},
        {"a.example.com.", "a.example.com", true},
        {"a.example.com", "a.example.com.", true},
        {"a.example.com..", "a.example.com", false},
        {"a..example.com", "a..example.com", false},
        {"", "", false},
        // A wildcard is one whole left-most label.
        {"*.example.com", "a.example.com", true},
        {"*.example.com", "A.Example.Com.", true},
        {"*.example.com.", "a.example.com", true},
        {"*.example.com", "example.com", false},
        {"*.example.com", ".example.com", false},
        {"*.example.com", "a.b.example.com", false},
        {"*.example.com", "a.example.org", false},
        {"a.*.example.com", "a.b.example.com", false},
        {"*.*.example.com", "a.b.example.com", false},
        {"a*.example.com", "ab.example.com", false},
        {"*a.example.com", "ba.example.com", false},
        {"a*b.example.com", "axb.example.com", false},
        {"*", "com", false},
        {"*.com", "example.com", false},
        {"*.", "com.", false},
        // Names compare in their ASCII form: a host in Unicode is converted, its labels then
        // matched like any other.
        {"xn--bcher-kva.example", "bücher.example", true},
        {"XN--BCHER-KVA.example", "Bücher.example", true},
        {"*.shop.example", "bücher.shop.example", true},
        {"xn--bcher-kva.example", "xn--bcher-kva.example", true},
        {"bücher.example", "bücher.example", false},
        {"xn--bcher-kva.example", "bucher.example", false},
    };
    for (const NameCase& test : cases) {
        EXPECT_EQ(certificate_name_covers(test.pattern, test.host), test.covers)
            << test.pattern << " for " << test.host;
    }
}

TEST(CertificateName, AnyNameOfTheCertificateCovers) {
    std::vector<std::string> names = {"other.example", "*.cdn.example", "a.example"};
    EXPECT_TRUE(certificate_covers(names, "a.example"));
    EXPECT_TRUE(certificate_covers(names, "x.cdn.example"));
    EXPECT_FALSE(certificate_covers(names, "b.example"));
    EXPECT_FALSE(certificate_covers({}, "a.example"));
}

}  // namespace
}  // namespace quorvi
