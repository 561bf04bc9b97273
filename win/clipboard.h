#pragma once
// Text for other programs to paste.
#include <windows.h>

#include <string_view>

namespace quorvi::win {

// Replaces the clipboard's content with `text` (UTF-8) as Unicode text, from which Windows
// gives programs that ask for ANSI text their own. `owner` becomes the clipboard's owner: with
// none, Windows may refuse the text once the clipboard is emptied. False when the clipboard could
// not be opened (another program may hold it for a moment), the memory not be had, or the clipboard
// refused the text; the clipboard may then have been emptied.
bool put_text_on_clipboard(HWND owner, std::string_view text);

}  // namespace quorvi::win
