#pragma once
// Whether a certificate's DNS names cover a host name, by the rules browsers apply (RFC 6125):
// letter case and a trailing dot do not matter, and a wildcard stands for exactly one whole
// left-most label over a base of at least two labels.
#include <span>
#include <string>
#include <string_view>

namespace quorvi {

// Whether the certificate name `pattern` ("a.example", "*.example.com") covers `host`. Both are
// compared in their ASCII form: a host in Unicode is converted first; a pattern that is not
// ASCII covers nothing.
bool certificate_name_covers(std::string_view pattern, std::string_view host);

// Whether any of the certificate's names covers `host`.
bool certificate_covers(std::span<const std::string> certificate_names, std::string_view host);

}  // namespace quorvi
