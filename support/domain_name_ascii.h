#pragma once
// Domain names between the Unicode form that catalogues and people write and the ASCII form
// (IDNA 2008, its "xn--" labels) that resolvers ask for, and so the only one a hosts file can
// pin. The system does the conversion: libidn2 on Linux, IdnToAscii and IdnToUnicode on Windows.
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

// The ASCII form of a UTF-8 name. A name of ASCII characters only comes back as it is, letter
// case included, so every name that worked before keeps its bytes; any other comes back in
// lower case. Nothing when the name has no ASCII form: not UTF-8, a character IDNA does not
// allow, a label too long.
std::optional<std::string> domain_name_to_ascii(std::string_view name);

// The Unicode form of a name, UTF-8, for display: its "xn--" labels decoded, in lower case. A
// name without such a label, or one whose decoded form does not convert back to it, comes back
// as it is.
std::string domain_name_to_unicode(std::string_view name);

// The system's conversions themselves, without the shortcuts above; one platform half each.
// `name` is well-formed UTF-8 (to ASCII) or ASCII (to Unicode).
std::optional<std::string> system_idna_to_ascii(const std::string& name);
std::optional<std::string> system_idna_to_unicode(const std::string& name);

}  // namespace quorvi
