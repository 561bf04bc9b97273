#pragma once
// What a hosts text says about a name: the address of the first line that names it, as the
// system resolver reads the file (a "#" starts a comment, names compare without regard to ASCII
// case).
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

std::optional<std::string> hosts_address_of(std::string_view hosts_text, std::string_view name);

}  // namespace quorvi
