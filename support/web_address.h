#pragma once
// Which texts name something to download rather than a local file, and which addresses from
// outside data may be opened at all.
#include <string_view>

namespace quorvi {

// True when the text begins with "http://" or "https://", ASCII letters in any case.
bool is_web_address(std::string_view text);

// A web address with a host that may be handed to the system's browser: no blank, double quote or
// control character, which a browser's command line could take for more than the address.
bool is_openable_web_page(std::string_view text);

}  // namespace quorvi
