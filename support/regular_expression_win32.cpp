// The system's script regular-expression engine, driven late-bound.
#include "support/automation_win32.h"
#include "support/regular_expression.h"

namespace quorvi {

using automation::Dispatch;

// The apartment is declared first, so it is constructed before the two Dispatch members and
// destroyed after them, since members are destroyed in reverse order.
struct RegularExpression::Impl {
    automation::ComApartment apartment;
    Dispatch expression;
    Dispatch matches;
};

RegularExpression::RegularExpression() = default;
RegularExpression::~RegularExpression() = default;

bool RegularExpression::prepare(std::string_view pattern, bool ignore_case, bool multiline,
                                bool global) {
    // The old Impl goes first, so a failed creation leaves no expression and execute returns 0.
    impl_.reset();
    match_count_ = 0;
    auto prepared = std::make_unique<Impl>();
    // The script engine's RegExp object is created by its ProgID; when that fails, impl_ stays
    // empty and every later call answers with nothing.
    prepared->expression = automation::create_object(L"VBScript.RegExp");
    IDispatch* expression = prepared->expression.get();
    if (!expression) {
        return false;
    }
    // The outcomes of these puts are not checked, so prepare returns true once the object exists,
    // whatever the engine makes of the pattern.
    automation::put(expression, L"IgnoreCase", ignore_case);
    automation::put(expression, L"Multiline", multiline);
    automation::put(expression, L"Global", global);
    automation::put(expression, L"Pattern", pattern);
    impl_ = std::move(prepared);
    return true;
}

int RegularExpression::execute(std::string_view text) {
    match_count_ = 0;
    if (!impl_) {
        return 0;
    }
    // The previous match collection is released before the call, so a failed Execute leaves no
    // stale matches behind.
    impl_->matches.reset();
    std::optional<automation::Variant> found =
        automation::call(impl_->expression.get(), L"Execute", text);
    if (!found) {
        return 0;
    }
    impl_->matches = found->to_dispatch();
    std::optional<automation::Variant> count = automation::get(impl_->matches.get(), L"Count");
    // The collection's Count gives the match count; a missing Count or one that is not an integer
    // counts as 0.
    match_count_ = count ? count->to_integer().value_or(0) : 0;
    return match_count_;
}

std::string RegularExpression::sub_match_text(int match, int sub_match) const {
    // match is not checked against match_count_ here; an out-of-range number is left to the
    // collection's Item lookup, and a failed lookup gives the empty text.
    if (!impl_ || match < 1 || sub_match < 1) {
        return {};
    }
    std::optional<automation::Variant> item =
        automation::get(impl_->matches.get(), L"Item", match - 1);
    if (!item) {
        return {};
    }
    Dispatch found = item->to_dispatch();
    std::optional<automation::Variant> groups = automation::get(found.get(), L"SubMatches");
    if (!groups) {
        return {};
    }
    Dispatch sub_matches = groups->to_dispatch();
    std::optional<automation::Variant> value =
        automation::get(sub_matches.get(), L"Item", sub_match - 1);
    // A value that cannot be read as text gives the empty string.
    return value ? value->to_text().value_or("") : "";
}

}  // namespace quorvi
