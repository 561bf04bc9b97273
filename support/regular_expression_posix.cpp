/*
 * Implements the regular expression with std::regex in the ECMAScript grammar. prepare builds a
 * new Impl and installs it only after the pattern compiles, so a failed prepare leaves no
 * expression and execute then returns 0. execute copies the searched text into the Impl, so the
 * stored std::smatch results stay valid until the next execute or prepare. sub_match_text reads
 * those stored matches by numbers counted from 1.
 */
#include <regex>
#include <vector>

#include "support/regular_expression.h"

namespace quorvi {

struct RegularExpression::Impl {
    std::regex expression;
    bool global = true;
    std::string subject;  // the matches point into this copy
    std::vector<std::smatch> matches;
};

RegularExpression::RegularExpression() = default;
RegularExpression::~RegularExpression() = default;

bool RegularExpression::prepare(std::string_view pattern, bool ignore_case, bool multiline,
                                bool global) {
    // The old Impl goes first, so a pattern that fails leaves no expression behind instead of the
    // previous one still answering.
    impl_.reset();
    match_count_ = 0;
    auto flags = std::regex::ECMAScript;
    if (ignore_case) {
        flags |= std::regex::icase;
    }
    if (multiline) {
        flags |= std::regex::multiline;
    }
    auto prepared = std::make_unique<Impl>();
    // std::regex reports a malformed pattern only by throwing; it must not leave this object.
    try {
        prepared->expression.assign(pattern.begin(), pattern.end(), flags);
    } catch (const std::regex_error&) {
        return false;
    }
    prepared->global = global;
    impl_ = std::move(prepared);
    return true;
}

int RegularExpression::execute(std::string_view text) {
    match_count_ = 0;
    if (!impl_) {
        return 0;
    }
    // The old matches point into the old subject, so they are dropped before the subject is
    // overwritten.
    impl_->matches.clear();
    impl_->subject.assign(text);
    const std::string& subject = impl_->subject;
    try {
        for (auto it = std::sregex_iterator(subject.begin(), subject.end(), impl_->expression);
             it != std::sregex_iterator(); ++it) {
            impl_->matches.push_back(*it);
            // Without global, the search stops after the first match found.
            if (!impl_->global) {
                break;
            }
        }
    } catch (const std::regex_error&) {
        // Too complex for the engine: no matches, as a failed automation call would give.
        impl_->matches.clear();
    }
    match_count_ = static_cast<int>(impl_->matches.size());
    return match_count_;
}

std::string RegularExpression::sub_match_text(int match, int sub_match) const {
    if (!impl_ || match < 1 || match > match_count_ || sub_match < 1) {
        return {};
    }
    const std::smatch& found = impl_->matches[static_cast<std::size_t>(match - 1)];
    // found.size() counts group 0, the whole match, plus each group; for the pattern (a)(b) it is
    // 3, so sub_match 2 is valid and 3 is not.
    if (static_cast<std::size_t>(sub_match) >= found.size()) {
        return {};
    }
    // A group that took no part in the match is an unmatched sub_match, whose str() is empty.
    return found[static_cast<std::size_t>(sub_match)].str();
}

}  // namespace quorvi
