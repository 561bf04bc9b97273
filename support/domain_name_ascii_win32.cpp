#include <windows.h>

#include "support/domain_name_ascii.h"
#include "support/wide_text.h"

namespace quorvi {

namespace {

// One of IdnToAscii and IdnToUnicode, which share their signature, on the UTF-16 form of
// `name`; nothing when the system refuses the name. No flags: unassigned code points are
// refused, and the result is checked by the caller.
template <typename Conversion>
std::optional<std::string> convert(Conversion conversion, const std::string& name) {
    std::wstring wide = wide_from_utf8(name);
    if (wide.empty()) {
        return std::nullopt;
    }
    int input_size = static_cast<int>(wide.size());
    int size = conversion(0, wide.data(), input_size, nullptr, 0);
    if (size <= 0) {
        return std::nullopt;
    }
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    size = conversion(0, wide.data(), input_size, converted.data(), size);
    if (size <= 0) {
        return std::nullopt;
    }
    converted.resize(static_cast<std::size_t>(size));
    return utf8_from_wide(converted);
}

}  // namespace

std::optional<std::string> system_idna_to_ascii(const std::string& name) {
    return convert(IdnToAscii, name);
}

std::optional<std::string> system_idna_to_unicode(const std::string& name) {
    return convert(IdnToUnicode, name);
}

}  // namespace quorvi
