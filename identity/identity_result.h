#pragma once
// What the identity test found for one address: whether it serves the entry's names over TLS
// (port 443), answers plain HTTP (port 80), or was not checked. The texts users read are made
// from these facts in app/; nothing here is in an interface language.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

enum class IdentityVerdict {
    Serves,       // every name verified: a trusted chain, in date, covering the name
    Partial,      // some names verified; names_not_served says which were not
    WrongName,    // a trusted chain for other names only (certificate_names)
    Untrusted,    // no chain to a trusted root, self-signed included
    Expired,      // the certificate is past its validity, or not yet valid
    NoTls,        // the connection was not TLS: closed, reset, refused or non-TLS bytes
    NoAnswer,     // no handshake within the bound
    AnswersHttp,  // port 80: an HTTP status line came back
    NoHttp,       // port 80: no status line (reset, closed, not HTTP, silence)
    NotChecked,   // another port, a row without an answer, or the test was not asked for
};

// The verdict's key in the command line's JSON: "serves", "partial", "wrong_name", ...
std::string_view identity_verdict_key(IdentityVerdict verdict);

// Whether a row with this verdict may be ranked and applied as a serving address.
bool verdict_serves(IdentityVerdict verdict);

struct IdentityResult {
    IdentityVerdict verdict = IdentityVerdict::NotChecked;
    std::size_t names_served = 0;  // of the entry's names, verified
    std::size_t names = 0;         // the entry's names
    // Partial: the names checked and not covered; names past the handshake cap or the bound are
    // counted in names_not_checked instead.
    std::vector<std::string> names_not_served;
    std::size_t names_not_checked = 0;
    // WrongName (and Partial): the DNS names of the first certificate presented.
    std::vector<std::string> certificate_names;
    // AnswersHttp: the status line; NoTls, NoAnswer, NoHttp: what happened, in plain technical
    // words ("connection reset", "TLS alert 112", "not TLS").
    std::string detail;
};

}  // namespace quorvi
