#pragma once
// How a received body becomes program text.
#include <string>
#include <string_view>

namespace quorvi {

// The body is UTF-8 and stays UTF-8: every invalid byte sequence becomes one "?", a leading
// byte-order mark becomes "?" (which the document preparation then drops, as it drops any one
// leading "?"), and the text ends at the body's first zero byte.
std::string text_from_body(std::string_view body);

}  // namespace quorvi
