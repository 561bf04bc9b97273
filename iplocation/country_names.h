#pragma once
// The English and Chinese names of countries and regions, for showing locations in English.
#include <optional>
#include <string_view>
#include <vector>

namespace quorvi {

// 231 rows "English|Chinese" separated by CR LF, in the order lookups search them.
extern const std::string_view kCountryNameTable;

struct CountryName {
    std::string_view english;
    std::string_view chinese;
};

// The rows of the table, in order.
const std::vector<CountryName>& country_names();

// The English name of the first row whose Chinese name equals the text exactly, so a Chinese
// name listed twice (刚果, 东帝汶) gives the earlier row. After the countries it knows the texts
// the location database gives reserved ranges (局域网, 本机地址...).
std::optional<std::string_view> english_country_name(std::string_view chinese);

// The Chinese name of the first row whose English name equals the text, ignoring ASCII case.
std::optional<std::string_view> chinese_country_name(std::string_view english);

}  // namespace quorvi
