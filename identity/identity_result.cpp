/*
 * Maps verdicts to their JSON keys and tells which verdicts let a row stay a serving address.
 */
#include "identity/identity_result.h"

namespace quorvi {

std::string_view identity_verdict_key(IdentityVerdict verdict) {
    switch (verdict) {
        case IdentityVerdict::Serves:
            return "serves";
        case IdentityVerdict::Partial:
            return "partial";
        case IdentityVerdict::WrongName:
            return "wrong_name";
        case IdentityVerdict::Untrusted:
            return "untrusted";
        case IdentityVerdict::Expired:
            return "expired";
        case IdentityVerdict::NoTls:
            return "no_tls";
        case IdentityVerdict::NoAnswer:
            return "no_answer";
        case IdentityVerdict::AnswersHttp:
            return "answers_http";
        case IdentityVerdict::NoHttp:
            return "no_http";
        case IdentityVerdict::NotChecked:
            return "not_checked";
    }
    // Reached only for a value outside the enumerators, which reads as not_checked.
    return "not_checked";
}

bool verdict_serves(IdentityVerdict verdict) {
    // NotChecked counts as serving, so rows the test never reached are not excluded; WrongName,
    // Untrusted and the other failures are.
    return verdict == IdentityVerdict::Serves || verdict == IdentityVerdict::AnswersHttp ||
           verdict == IdentityVerdict::NotChecked;
}

}  // namespace quorvi
