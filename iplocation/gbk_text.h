#pragma once
// The location database keeps its texts in code page 936 (GBK); the program works in UTF-8.
// Both directions give nothing for a text that has no form in the other encoding.
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

std::optional<std::string> utf8_from_gbk(std::string_view gbk);
std::optional<std::string> gbk_from_utf8(std::string_view utf8);

}  // namespace quorvi
