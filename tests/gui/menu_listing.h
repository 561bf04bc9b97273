#pragma once
// The system menu of the window program, listed from inside its process: menus are the
// process's own objects, which another process cannot read (not under Wine, at least). The
// driver loads menu_reader.dll into the program, which writes the listing into a shared block.
#include <cstddef>

namespace quorvi::gui_test {

// The shared block: a zero-terminated UTF-8 text, one item a line, each nested item indented by
// two spaces per level:
//   "---- ID"                    a separator and its command id
//   "ID CAPTION[ *]"             a command; " *" when the window draws a picture for it
//   "> CAPTION[ *]"              an item that opens a sub-menu, whose items follow
inline constexpr wchar_t kMenuListingName[] = L"QuorviGuiDriverMenuListing";
inline constexpr std::size_t kMenuListingSize = 16 << 20;

}  // namespace quorvi::gui_test
