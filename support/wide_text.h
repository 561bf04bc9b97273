#pragma once
// UTF-8 and UTF-16 at the Win32 boundary.
#include <string>
#include <string_view>

namespace quorvi {

std::wstring wide_from_utf8(std::string_view utf8);
std::string utf8_from_wide(std::wstring_view wide);

}  // namespace quorvi
