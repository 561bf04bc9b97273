#include "support/web_address.h"

#include "support/text.h"

namespace quorvi {

namespace {

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool is_web_address(std::string_view text) {
    return starts_with_ignoring_ascii_case(text, "http://") ||
           starts_with_ignoring_ascii_case(text, "https://");
}

}  // namespace quorvi
