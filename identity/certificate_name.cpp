/*
 * Decides whether certificate DNS names cover a host. Both sides are reduced to lower-case ASCII
 * without a trailing dot, and a name with an empty label is refused. They then match exactly, or
 * through a leading "*." standing for one non-empty first label of the host. certificate_covers
 * tries each name in turn.
 */
#include "identity/certificate_name.h"

#include <algorithm>
#include <optional>

#include "support/domain_name_ascii.h"

namespace quorvi {

namespace {

char lower(char c) {
    // Only ASCII letters are folded, whatever the locale, since both sides are ASCII by the time
    // this runs.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The name in lower case without its trailing dot; nothing when it is empty or has an empty
// label.
std::optional<std::string> comparable(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    // Refuses "", ".a" and "a..b"; a lone "." is empty once its dot is gone.
    if (name.empty() || name.front() == '.' || name.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string result(name);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

}  // namespace

bool certificate_name_covers(std::string_view pattern, std::string_view host) {
    if (!is_ascii(pattern)) {
        return false;
    }
    // A host that cannot be converted is covered by nothing.
    std::optional<std::string> ascii_host =
        is_ascii(host) ? std::optional<std::string>(host) : domain_name_to_ascii(host);
    if (!ascii_host) {
        return false;
    }
    std::optional<std::string> wanted = comparable(*ascii_host);
    std::optional<std::string> offered = comparable(pattern);
    if (!wanted || !offered) {
        return false;
    }
    if (offered->find('*') == std::string::npos) {
        return *offered == *wanted;
    }
    // "*." and a base of two labels or more; a "*" anywhere else, partial labels included, is
    // not honoured at all.
    std::string_view base = std::string_view(*offered).substr(1);
    // base keeps its dot: "*.example.com" gives ".example.com", and "example.com" must still hold
    // a dot, so "*.com" is refused.
    if (!offered->starts_with("*.") || base.find('*') != std::string_view::npos ||
        base.substr(1).find('.') == std::string_view::npos) {
        return false;
    }
    std::size_t first_dot = wanted->find('.');
    return first_dot != std::string::npos && first_dot > 0 &&
           std::string_view(*wanted).substr(first_dot) == base;
}

bool certificate_covers(std::span<const std::string> certificate_names, std::string_view host) {
    return std::any_of(
        certificate_names.begin(), certificate_names.end(),
        [host](const std::string& name) { return certificate_name_covers(name, host); });
}

}  // namespace quorvi
