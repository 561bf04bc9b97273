// What users read of the identity test: every verdict has its words in both languages, the names
// a detail lists are capped and shown as people write them.
#include "app/identity_texts.h"

#include <gtest/gtest.h>

namespace quorvi {
namespace {

using V = IdentityVerdict;

// Every field beyond verdict, served and total names stays default, so the texts see no listed
// names and no extra detail until a case sets them. With the default of 3 names, served 3 reads
// "3/3" and served 2 reads "2/3".
IdentityResult result(V verdict, std::size_t served = 0, std::size_t names = 3) {
    IdentityResult result;
    result.verdict = verdict;
    result.names_served = served;
    result.names = names;
    return result;
}

// Nine verdicts cover all but NotChecked. For each, both languages must give a cell and a detail,
// the two details must differ, and each apply question must contain its detail word for word.
TEST(IdentityTexts, EveryVerdictHasACellAndADetailInBothLanguages) {
    const IdentityTexts english(Language::EN);
    const IdentityTexts chinese(Language::SC);
    for (V verdict : {V::Serves, V::Partial, V::WrongName, V::Untrusted, V::Expired, V::NoTls,
                      V::NoAnswer, V::AnswersHttp, V::NoHttp}) {
        // Serves gets all 3 names served so it is a full result; every other verdict gets 1
        // served.
        IdentityResult row = result(verdict, verdict == V::Serves ? 3 : 1);
        // The key only labels a failing expectation.
        std::string key(identity_verdict_key(verdict));
        EXPECT_FALSE(english.cell(row).empty()) << key;
        EXPECT_FALSE(chinese.cell(row).empty()) << key;
        EXPECT_FALSE(english.detail(row).empty()) << key;
        EXPECT_FALSE(chinese.detail(row).empty()) << key;
        EXPECT_NE(english.detail(row), chinese.detail(row)) << key;
        EXPECT_NE(english.apply_question(row).find(english.detail(row)), std::string::npos)
            << "the question names the reason: " << key;
        EXPECT_NE(chinese.apply_question(row).find(chinese.detail(row)), std::string::npos) << key;
    }
    // NotChecked has no text at all: its cell and its detail are both empty.
    EXPECT_EQ(english.cell(result(V::NotChecked)), "");
    EXPECT_EQ(english.detail(result(V::NotChecked)), "");
    EXPECT_EQ(english.column_title(), "Serves");
    EXPECT_EQ(chinese.column_title(), "可用");
    EXPECT_NE(english.progress_label(), chinese.progress_label());
}

TEST(IdentityTexts, CellsAndDetails) {
    IdentityResult partial = result(V::Partial, 2);
    partial.names_not_served = {"b.example"};
    // Four names are not served but only three are listed before "and 1 more". The 7 unchecked
    // names are reported apart, as "7 not checked".
    IdentityResult partial_capped = result(V::Partial, 1, 12);
    partial_capped.names_not_served = {"b.example", "c.example", "d.example", "e.example"};
    partial_capped.names_not_checked = 7;
    IdentityResult wrong = result(V::WrongName);
    wrong.certificate_names = {"other.example"};
    wrong.names_not_served = {"a.example"};
    // Five certificate names are cut to three plus "and 2 more". The first, given in its xn--
    // form, is expected to read "bücher.example".
    IdentityResult wrong_many = result(V::WrongName, 0, 1);
    wrong_many.certificate_names = {"xn--bcher-kva.example", "*.other.example", "o.example",
                                    "p.example", "q.example"};
    IdentityResult wrong_nameless = result(V::WrongName);
    IdentityResult reset = result(V::NoTls);
    reset.detail = "connection reset";
    // A detail of "not TLS" adds nothing in either language, so the detail is the verdict words
    // alone. "connection reset" is added in parentheses.
    IdentityResult plain = result(V::NoTls);
    plain.detail = "not TLS";
    IdentityResult http = result(V::AnswersHttp, 0, 1);
    http.detail = "HTTP/1.1 200 OK";
    const struct {
        IdentityResult result;
        Language language;
        std::string cell;
        std::string detail;
    } cases[] = {
        {result(V::Serves, 3), Language::EN, "3/3", "serves 3/3"},
        {result(V::Serves, 3), Language::SC, "3/3", "可用 3/3"},
        {partial, Language::EN, "2/3", "serves 2/3; not b.example"},
        {partial, Language::SC, "2/3", "可用 2/3; 不含 b.example"},
        {partial_capped, Language::EN, "1/12",
         "serves 1/12; not b.example, c.example, d.example and 1 more; 7 not checked"},
        {wrong, Language::EN, "wrong name", "certificate for other.example, not a.example"},
        {wrong, Language::SC, "名称不符", "证书属于 other.example, 不含 a.example"},
        {wrong_many, Language::EN, "wrong name",
         "certificate for bücher.example, *.other.example, o.example and 2 more"},
        {wrong_nameless, Language::EN, "wrong name", "certificate without names"},
        {reset, Language::EN, "not TLS", "not TLS (connection reset)"},
        {reset, Language::SC, "非TLS", "非TLS (connection reset)"},
        {plain, Language::EN, "not TLS", "not TLS"},
        {plain, Language::SC, "非TLS", "非TLS"},
        {http, Language::EN, "HTTP", "answers HTTP (HTTP/1.1 200 OK)"},
        {result(V::NoHttp, 0, 1), Language::SC, "无HTTP", "无HTTP应答"},
        {result(V::Expired), Language::EN, "expired", "certificate expired or not yet valid"},
    };
    // Each case builds its own IdentityTexts for its language. The expected detail doubles as the
    // label of a failing cell check.
    for (const auto& c : cases) {
        IdentityTexts texts(c.language);
        EXPECT_EQ(texts.cell(c.result), c.cell) << c.detail;
        EXPECT_EQ(texts.detail(c.result), c.detail);
    }
}

}  // namespace
}  // namespace quorvi
