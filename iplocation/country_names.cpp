/*
 * Holds a fixed English-to-Chinese table of country names and lets callers look up one name from
 * the other. country_names() parses the table once into rows that view straight into it.
 * english_country_name also searches a second, built-in list of reserved-range descriptions, while
 * chinese_country_name searches only the countries. Both lookups are linear scans that return the
 * first matching row.
 */
#include "iplocation/country_names.h"

#include "support/text.h"
#include "support/text_lines.h"

namespace quorvi {

// Row order matters: lookups return the first match, so moving a row whose Chinese name is shared
// changes which English name comes back. The last row has no trailing CR LF.
const std::string_view kCountryNameTable =
    "Afghanistan|阿富汗\r\n"
    "Aland Islands|奥兰群岛\r\n"
    "Albania|阿尔巴尼亚\r\n"
    "Algeria|阿尔及利亚\r\n"
    "American Samoa|美属萨摩亚\r\n"
    "Andorra|安道尔\r\n"
    "Angola|安哥拉\r\n"
    "Anguilla|安圭拉\r\n"
    "Antigua and Barbuda|安提瓜和巴布达\r\n"
    "Argentina|阿根廷\r\n"
    "Armenia|亚美尼亚\r\n"
    "Aruba|阿鲁巴\r\n"
    "Australia|澳大利亚\r\n"
    "Austria|奥地利\r\n"
    "Azerbaijan|阿塞拜疆\r\n"
    "Bangladesh|孟加拉\r\n"
    "Bahrain|巴林\r\n"
    "Bahamas|巴哈马\r\n"
    "Barbados|巴巴多斯\r\n"
    "Belarus|白俄罗斯\r\n"
    "Belgium|比利时\r\n"
    "Belize|伯利兹\r\n"
    "Benin|贝宁\r\n"
    "Bermuda|百慕大\r\n"
    "Bhutan|不丹\r\n"
    "Bolivia|玻利维亚\r\n"
    "Bosnia and Herzegovina|波斯尼亚和黑塞哥维那\r\n"
    "Botswana|博茨瓦纳\r\n"
    "Bouvet Island|布维岛\r\n"
    "Brazil|巴西\r\n"
    "Brunei|文莱\r\n"
    "Bulgaria|保加利亚\r\n"
    "Burkina Faso|布基纳法索\r\n"
    "Burundi|布隆迪\r\n"
    "Cambodia|柬埔寨\r\n"
    "Cameroon|喀麦隆\r\n"
    "Canada|加拿大\r\n"
    "Cape Verde|佛得角\r\n"
    "Central African Republic|中非\r\n"
    "Chad|乍得\r\n"
    "Chile|智利\r\n"
    "Christmas Islands|圣诞岛\r\n"
    "Cocos (keeling) Islands|科科斯群岛\r\n"
    "Colombia|哥伦比亚\r\n"
    "Comoros|科摩罗\r\n"
    "Congo (Congo-Kinshasa)|刚果\r\n"
    "Congo|刚果\r\n"
    "Cook Islands|库克群岛\r\n"
    "Costa Rica|哥斯达黎加\r\n"
    "Cote D'Ivoire|科特迪瓦\r\n"
    "China|中国\r\n"
    "Croatia|克罗地亚\r\n"
    "Cuba|古巴\r\n"
    "Czech|捷克\r\n"
    "Cyprus|塞浦路斯\r\n"
    "Denmark|丹麦\r\n"
    "Djibouti|吉布提\r\n"
    "Dominica|多米尼加\r\n"
    "East Timor|东帝汶\r\n"
    "Ecuador|厄瓜多尔\r\n"
    "Egypt|埃及\r\n"
    "Equatorial Guinea|赤道几内亚\r\n"
    "Eritrea|厄立特里亚\r\n"
    "Estonia|爱沙尼亚\r\n"
    "Ethiopia|埃塞俄比亚\r\n"
    "Faroe Islands|法罗群岛\r\n"
    "Fiji|斐济\r\n"
    "Finland|芬兰\r\n"
    "France|法国\r\n"
    "Franch Metropolitan|法国大都会\r\n"
    "Franch Guiana|法属圭亚那\r\n"
    "French Polynesia|法属波利尼西亚\r\n"
    "Gabon|加蓬\r\n"
    "Gambia|冈比亚\r\n"
    "Georgia|格鲁吉亚\r\n"
    "Germany|德国\r\n"
    "Ghana|加纳\r\n"
    "Gibraltar|直布罗陀\r\n"
    "Greece|希腊\r\n"
    "Grenada|格林纳达\r\n"
    "Guadeloupe|瓜德罗普岛\r\n"
    "Guam|关岛\r\n"
    "Guatemala|危地马拉\r\n"
    "Guernsey|根西岛\r\n"
    "Guinea-Bissau|几内亚比绍\r\n"
    "Guinea|几内亚\r\n"
    "Guyana|圭亚那\r\n"
    "Hong Kong|香港\r\n"
    "Haiti|海地\r\n"
    "Honduras|洪都拉斯\r\n"
    "Hungary|匈牙利\r\n"
    "Iceland|冰岛\r\n"
    "India|印度\r\n"
    "Indonesia|印度尼西亚\r\n"
    "Iran|伊朗\r\n"
    "Iraq|伊拉克\r\n"
    "Ireland|爱尔兰\r\n"
    "Isle of Man|马恩岛\r\n"
    "Israel|以色列\r\n"
    "Italy|意大利\r\n"
    "Jamaica|牙买加\r\n"
    "Japan|日本\r\n"
    "Jersey|泽西岛\r\n"
    "Jordan|约旦\r\n"
    "Kazakhstan|哈萨克斯坦\r\n"
    "Kenya|肯尼亚\r\n"
    "Kiribati|基里巴斯\r\n"
    "Korea (South)|韩国\r\n"
    "Korea (North)|朝鲜\r\n"
    "Kuwait|科威特\r\n"
    "Kyrgyzstan|吉尔吉斯斯坦\r\n"
    "Laos|老挝\r\n"
    "Latvia|拉脱维亚\r\n"
    "Lebanon|黎巴嫩\r\n"
    "Lesotho|莱索托\r\n"
    "Liberia|利比里亚\r\n"
    "Libya|利比亚\r\n"
    "Liechtenstein|列支敦士登\r\n"
    "Lithuania|立陶宛\r\n"
    "Luxembourg|卢森堡\r\n"
    "Macau|澳门（中国）\r\n"
    "Macedonia|马其顿\r\n"
    "Malawi|马拉维\r\n"
    "Malaysia|马来西亚\r\n"
    "Madagascar|马达加斯加\r\n"
    "Maldives|马尔代夫\r\n"
    "Mali|马里\r\n"
    "Malta|马耳他\r\n"
    "Marshall Islands|马绍尔群岛\r\n"
    "Martinique|马提尼克岛\r\n"
    "Mauritania|毛里塔尼亚\r\n"
    "Mauritius|毛里求斯\r\n"
    "Mayotte|马约特\r\n"
    "Mexico|墨西哥\r\n"
    "Micronesia|密克罗尼西亚\r\n"
    "Moldova|摩尔多瓦\r\n"
    "Monaco|摩纳哥\r\n"
    "Mongolia|蒙古\r\n"
    "Montenegro|黑山\r\n"
    "Montserrat|蒙特塞拉特\r\n"
    "Morocco|摩洛哥\r\n"
    "Mozambique|莫桑比克\r\n"
    "Myanmar|缅甸\r\n"
    "Namibia|纳米比亚\r\n"
    "Nauru|瑙鲁\r\n"
    "Nepal|尼泊尔\r\n"
    "Netherlands|荷兰\r\n"
    "New Caledonia|新喀里多尼亚\r\n"
    "New Zealand|新西兰\r\n"
    "Nicaragua|尼加拉瓜\r\n"
    "Niger|尼日尔\r\n"
    "Nigeria|尼日利亚\r\n"
    "Niue|纽埃\r\n"
    "Norfolk Island|诺福克岛\r\n"
    "Norway|挪威\r\n"
    "Oman|阿曼\r\n"
    "Pakistan|巴基斯坦\r\n"
    "Palau|帕劳\r\n"
    "Palestine|巴勒斯坦\r\n"
    "Panama|巴拿马\r\n"
    "Papua New Guinea|巴布亚新几内亚\r\n"
    "Paraguay|巴拉圭\r\n"
    "Peru|秘鲁\r\n"
    "Philippines|菲律宾\r\n"
    "Pitcairn Islands|皮特凯恩群岛\r\n"
    "Poland|波兰\r\n"
    "Portugal|葡萄牙\r\n"
    "Puerto Rico|波多黎各\r\n"
    "Qatar|卡塔尔\r\n"
    "Reunion|留尼汪岛\r\n"
    "Romania|罗马尼亚\r\n"
    "Rwanda|卢旺达\r\n"
    "Russian Federation|俄罗斯\r\n"
    "Saint Helena|圣赫勒拿\r\n"
    "Saint Kitts-Nevis|圣基茨和尼维斯\r\n"
    "Saint Lucia|圣卢西亚\r\n"
    "Saint Vincent and the Grenadines|圣文森特和格林纳丁斯\r\n"
    "El Salvador|萨尔瓦多\r\n"
    "Samoa|萨摩亚\r\n"
    "San Marino|圣马力诺\r\n"
    "Sao Tome and Principe|圣多美和普林西比\r\n"
    "Saudi Arabia|沙特阿拉伯\r\n"
    "Senegal|塞内加尔\r\n"
    "Seychelles|塞舌尔\r\n"
    "Sierra Leone|塞拉利昂\r\n"
    "Singapore|新加坡\r\n"
    "Serbia|塞尔维亚\r\n"
    "Slovakia|斯洛伐克\r\n"
    "Slovenia|斯洛文尼亚\r\n"
    "Solomon Islands|所罗门群岛\r\n"
    "Somalia|索马里\r\n"
    "South Africa|南非\r\n"
    "Spain|西班牙\r\n"
    "Sri Lanka|斯里兰卡\r\n"
    "Sudan|苏丹\r\n"
    "Suriname|苏里南\r\n"
    "Swaziland|斯威士兰\r\n"
    "Sweden|瑞典\r\n"
    "Switzerland|瑞士\r\n"
    "Syria|叙利亚\r\n"
    "Tajikistan|塔吉克斯坦\r\n"
    "Tanzania|坦桑尼亚\r\n"
    "Taiwan|台湾\r\n"
    "Thailand|泰国\r\n"
    "Trinidad and Tobago|特立尼达和多巴哥\r\n"
    "Timor-Leste|东帝汶\r\n"
    "Togo|多哥\r\n"
    "Tokelau|托克劳\r\n"
    "Tonga|汤加\r\n"
    "Tunisia|突尼斯\r\n"
    "Turkey|土耳其\r\n"
    "Turkmenistan|土库曼斯坦\r\n"
    "Tuvalu|图瓦卢\r\n"
    "Uganda|乌干达\r\n"
    "Ukraine|乌克兰\r\n"
    "United Arab Emirates|阿联酋\r\n"
    "United Kingdom|英国\r\n"
    "United States|美国\r\n"
    "Uruguay|乌拉圭\r\n"
    "Uzbekistan|乌兹别克斯坦\r\n"
    "Vanuatu|瓦努阿图\r\n"
    "Vatican City|梵蒂冈\r\n"
    "Venezuela|委内瑞拉\r\n"
    "Vietnam|越南\r\n"
    "Wallis and Futuna|瓦利斯群岛和富图纳群岛\r\n"
    "Western Sahara|西撒哈拉\r\n"
    "Yemen|也门\r\n"
    "Yugoslavia|南斯拉夫\r\n"
    "Zambia|赞比亚\r\n"
    "Zimbabwe|津巴布韦\r\n"
    "European Union|欧盟";

namespace {

// Built on first call and kept for the rest of the run; the string literals it views live as long.
const std::vector<CountryName>& reserved_range_names() {
    // The descriptions the database builder writes for reserved ranges; they are not countries,
    // so they stay out of the country list the window shows.
    static const std::vector<CountryName> rows = {
        {"This network", "本网络地址"},
        {"Private network", "局域网"},
        {"Carrier-grade NAT", "运营商级NAT地址"},
        {"Loopback", "本机地址"},
        {"Link-local", "链路本地地址"},
        {"Protocol assignments", "协议保留地址"},
        {"Documentation", "文档示例地址"},
        {"Network testing", "网络测试地址"},
        {"Multicast", "组播地址"},
        {"Reserved", "保留地址"},
        {"Broadcast", "广播地址"},
    };
    // Only english_country_name reads these rows.
    return rows;
}

}  // namespace

// Returned by reference, so callers may keep the reference and the views in its rows for the whole
// run.
const std::vector<CountryName>& country_names() {
    // A function-local static is initialised once, on first use, even when several threads call at
    // the same time; the views in each row point into kCountryNameTable, which has static storage,
    // so they stay valid.
    static const std::vector<CountryName> rows = [] {
        std::vector<CountryName> parsed;
        for (const TextLine& line : TextLines(kCountryNameTable, LineBreak::CrLf)) {
            std::string_view row = line.content;
            // The English name is the text before the first '|' and the Chinese name all of the
            // rest; for "Czech|..." the bar is at index 5, so the English part is the first five
            // characters.
            std::size_t bar = row.find('|');
            parsed.push_back({row.substr(0, bar), row.substr(bar + 1)});
        }
        return parsed;
    }();
    return rows;
}

std::optional<std::string_view> english_country_name(std::string_view chinese) {
    // Countries are searched before reserved-range descriptions, so a description sharing a
    // country's Chinese name would never be reached.
    for (const std::vector<CountryName>* table : {&country_names(), &reserved_range_names()}) {
        for (const CountryName& row : *table) {
            // Exact byte comparison: the Chinese text is neither trimmed nor normalised.
            if (row.chinese == chinese) {
                return row.english;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> chinese_country_name(std::string_view english) {
    // Reserved-range descriptions are not searched here, so an English description such as
    // "Loopback" gives nothing.
    for (const CountryName& row : country_names()) {
        // Only ASCII letters are folded, so "CHINA" and "china" both find the China row.
        if (equals_ignoring_ascii_case(row.english, english)) {
            return row.chinese;
        }
    }
    return std::nullopt;
}

}  // namespace quorvi
