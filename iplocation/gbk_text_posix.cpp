#include <iconv.h>

#include "iplocation/gbk_text.h"

namespace quorvi {

namespace {

// glibc's CP936 is the Windows code page (0x80 is the euro sign), not plain GBK.
constexpr const char* kCodePage936 = "CP936";

std::optional<std::string> convert(std::string_view text, const char* to, const char* from) {
    if (text.empty()) {
        return std::string();
    }
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // One GBK character (two bytes) becomes at most three UTF-8 bytes, and the reverse shrinks.
    std::string result(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* out = result.data();
    std::size_t out_left = result.size();
    // A whole input that stops inside a character counts as invalid too (EINVAL).
    bool complete =
        iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!complete || in_left != 0) {
        return std::nullopt;
    }
    result.resize(result.size() - out_left);
    return result;
}

}  // namespace

std::optional<std::string> utf8_from_gbk(std::string_view gbk) {
    return convert(gbk, "UTF-8", kCodePage936);
}

std::optional<std::string> gbk_from_utf8(std::string_view utf8) {
    return convert(utf8, kCodePage936, "UTF-8");
}

}  // namespace quorvi
