#pragma once
// Interface texts come from the catalogue's section "language", one key per text and language.
#include <string>
#include <string_view>

#include "source/keyvalue_reader.h"
#include "text/language.h"

namespace quorvi {

// The text of `key` (for example "Check") in the active language, with the backslash-n
// convention turned into CR LF; the empty text when the catalogue lacks it.
std::string interface_text(const KeyValueReader& catalogue, std::string_view key,
                           Language language);

// Built-in messages that do not come from the catalogue.
struct BuiltInText {
    std::string_view english;
    std::string_view chinese;
    std::string_view in(Language language) const { return pick(language, english, chinese); }
};

inline constexpr BuiltInText kBackupMessage{
    "Source data load failed, will use backup source ... Please wait for loading!",
    "源站数据读取失败,将使用备用源...请等候读取!"};
inline constexpr BuiltInText kFailedLoadingMessage{
    "Data loading fails, Please Check Internet or DNS / retry",
    "读取数据失败,请检查本机网络 / DNS是否正常 / 再次重试!"};
inline constexpr std::string_view kDataException = "Data exception";

}  // namespace quorvi
