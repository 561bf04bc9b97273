/*
 * Recognises http and https addresses by a prefix check that ignores ASCII case, and vets such
 * addresses before they are handed to a browser.
 */
#include "support/web_address.h"

#include <algorithm>

#include "support/text.h"

namespace quorvi {

namespace {

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
    // The size check keeps substr from producing a shorter text that could still compare equal.
    return text.size() >= prefix.size() &&
           equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool is_web_address(std::string_view text) {
    return starts_with_ignoring_ascii_case(text, "http://") ||
           starts_with_ignoring_ascii_case(text, "https://");
}

bool is_openable_web_page(std::string_view text) {
    if (!is_web_address(text)) {
        return false;
    }
    std::string_view rest = text.substr(text.find("//") + 2);
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    // Every byte of the whole address is checked: 0x00 to 0x20 and 0x7F are refused, while bytes
    // from 0x80 up, as in UTF-8 letters, pass.
    return std::none_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == '"';
    });
}

}  // namespace quorvi
