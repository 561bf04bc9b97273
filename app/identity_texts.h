#pragma once
// What the user reads about the identity test, in the interface language: the address list's
// "Serves" cell, its detail, the check's progress label and the question before applying a row
// that does not serve the entry.
#include <string>

#include "identity/identity_result.h"
#include "text/language.h"

namespace quorvi {

class IdentityTexts {
  public:
    explicit IdentityTexts(Language language) : language_(language) {}

    // The column's title: "Serves" / "可用".
    std::string column_title() const;
    // The short cell: "3/3", "2/3", "wrong name", "untrusted", "expired", "not TLS",
    // "no answer", "HTTP", "no HTTP"; empty for NotChecked.
    std::string cell(const IdentityResult& result) const;
    // One line for the command line's rows and the row's tip: "serves 3/3",
    // "certificate for other.example, not a.example", "not TLS (connection reset)", ...
    std::string detail(const IdentityResult& result) const;
    // Leads the tips line while the test runs: "Checking certificates..." (then " 3/12").
    std::string progress_label() const;
    // Before applying a row whose verdict does not serve: the question naming the reason.
    std::string apply_question(const IdentityResult& result) const;

  private:
    Language language_;
};

}  // namespace quorvi
