#pragma once
// Texts cross into Windows controls as UTF-16 with CR LF line ends: inside the program a line
// break is LF, and an edit control or message box shows a lone LF as no break at all.
#include <string>
#include <string_view>

namespace quorvi::win {

std::wstring windows_text(std::string_view utf8);

}  // namespace quorvi::win
