#pragma once
// Which texts name something to download rather than a local file, and which addresses from
// outside data may be opened at all.
#include <string_view>

namespace quorvi {

// True when the text begins with "http://" or "https://", ASCII letters in any case.
bool is_web_address(std::string_view text);

}  // namespace quorvi
