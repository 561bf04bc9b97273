#pragma once
// Opening a web page in the user's browser. Addresses come from the catalogue too, so only
// http and https ones are opened: anything else could start a program through the shell.
#include <string_view>

namespace quorvi::win {

// False, with nothing opened, for an address that is not http or https.
bool open_web_page(std::string_view address);

}  // namespace quorvi::win
