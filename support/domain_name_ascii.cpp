#include "support/domain_name_ascii.h"

#include <algorithm>

#include "support/text.h"
#include "support/utf8_sequence.h"

namespace quorvi {

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool is_well_formed_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        Utf8Sequence sequence = utf8_sequence_at(text, pos);
        if (!sequence.well_formed) {
            return false;
        }
        pos += sequence.length;
    }
    return true;
}

bool has_ascii_compatible_label(std::string_view name) {
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t dot = std::min(name.find('.', start), name.size());
        if (equals_ignoring_ascii_case(name.substr(start, std::min<std::size_t>(dot - start, 4)),
                                       "xn--")) {
            return true;
        }
        start = dot + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> domain_name_to_ascii(std::string_view name) {
    if (is_ascii(name)) {
        return std::string(name);
    }
    if (!is_well_formed_utf8(name)) {
        return std::nullopt;
    }
    std::optional<std::string> ascii = system_idna_to_ascii(std::string(name));
    // Held to the promise whatever the system's library did: ASCII, in lower case.
    if (!ascii || ascii->empty() || !is_ascii(*ascii)) {
        return std::nullopt;
    }
    return ascii_lower(*ascii);
}

std::string domain_name_to_unicode(std::string_view name) {
    if (!is_ascii(name) || !has_ascii_compatible_label(name)) {
        return std::string(name);
    }
    // A-labels ignore letter case; decoded, an upper-case one would show mixed case.
    std::string ascii = ascii_lower(name);
    std::optional<std::string> unicode = system_idna_to_unicode(ascii);
    // Shown only when it stands for the same name: converting it back must give the name again.
    // (Some systems decode a malformed label into something else, "xn--" into an empty label.)
    if (!unicode || !is_well_formed_utf8(*unicode) || domain_name_to_ascii(*unicode) != ascii) {
        return std::string(name);
    }
    return *unicode;
}

}  // namespace quorvi
