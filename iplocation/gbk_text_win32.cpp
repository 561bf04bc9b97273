/*
 * Converts between code page 936 and UTF-8 with the Windows code-page functions, always passing
 * through UTF-16: wide_from decodes either encoding into wide text, and each direction then
 * encodes that. Malformed input, or a character the target cannot hold, gives nothing instead of
 * replacement characters.
 */
#include <windows.h>

#include "iplocation/gbk_text.h"
#include "support/wide_text.h"

namespace quorvi {

namespace {

constexpr UINT kCodePage936 = 936;

std::optional<std::wstring> wide_from(UINT code_page, std::string_view text) {
    // The first call, with no buffer, only measures; MB_ERR_INVALID_CHARS makes a malformed byte
    // sequence fail it with 0.
    int size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(),
                                   static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
    return wide;
}

}  // namespace

std::optional<std::string> utf8_from_gbk(std::string_view gbk) {
    // Empty input is answered here because a zero-length conversion reports 0, which wide_from
    // would read as failure.
    if (gbk.empty()) {
        return std::string();
    }
    std::optional<std::wstring> wide = wide_from(kCodePage936, gbk);
    if (!wide) {
        return std::nullopt;
    }
    return utf8_from_wide(*wide);
}

std::optional<std::string> gbk_from_utf8(std::string_view utf8) {
    if (utf8.empty()) {
        return std::string();
    }
    std::optional<std::wstring> wide = wide_from(CP_UTF8, utf8);
    if (!wide) {
        return std::nullopt;
    }
    // A character without a code page 936 form would silently become '?': refuse it instead.
    BOOL used_default = FALSE;
    // used_default turns true when any character had to be replaced by the default character,
    // which this direction refuses.
    int size =
        WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide->data(),
                            static_cast<int>(wide->size()), nullptr, 0, nullptr, &used_default);
    if (size <= 0 || used_default) {
        return std::nullopt;
    }
    std::string gbk(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide->data(),
                        static_cast<int>(wide->size()), gbk.data(), size, nullptr, nullptr);
    return gbk;
}

}  // namespace quorvi
