/*
 * Converts UTF-8 to UTF-16 and puts a CR before every LF not already preceded by one.
 */
#include "win/windows_text.h"

#include "support/wide_text.h"

namespace quorvi::win {

std::wstring windows_text(std::string_view utf8) {
    std::wstring wide = wide_from_utf8(utf8);
    std::wstring result;
    result.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // So an existing CR LF pair gains no second CR.
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) {
            result += L'\r';
        }
        result += wide[i];
    }
    return result;
}

}  // namespace quorvi::win
