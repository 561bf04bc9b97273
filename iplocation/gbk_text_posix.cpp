#include <iconv.h>

#include "iplocation/gbk_text.h"

namespace quorvi {

namespace {

// glibc's CP936 is the Windows code page (0x80 is the euro sign), not plain GBK.
constexpr const char* kCodePage936 = "CP936";

// Opening a converter costs more than a whole database lookup, so each thread keeps one per
// direction.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return handle_; }

  private:
    iconv_t handle_;
};

std::optional<std::string> convert(std::string_view text, const Converter& converter) {
    if (text.empty()) {
        return std::string();
    }
    if (!converter.valid()) {
        return std::nullopt;
    }
    // Back to the initial state, whatever an earlier failed conversion left behind.
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    // One GBK character (two bytes) becomes at most three UTF-8 bytes, and the reverse shrinks.
    std::string result(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* out = result.data();
    std::size_t out_left = result.size();
    // A whole input that stops inside a character counts as invalid too (EINVAL).
    bool complete =
        iconv(converter.handle(), &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
    if (!complete || in_left != 0) {
        return std::nullopt;
    }
    result.resize(result.size() - out_left);
    return result;
}

}  // namespace

std::optional<std::string> utf8_from_gbk(std::string_view gbk) {
    thread_local const Converter to_utf8("UTF-8", kCodePage936);
    return convert(gbk, to_utf8);
}

std::optional<std::string> gbk_from_utf8(std::string_view utf8) {
    thread_local const Converter to_gbk(kCodePage936, "UTF-8");
    return convert(utf8, to_gbk);
}

}  // namespace quorvi
