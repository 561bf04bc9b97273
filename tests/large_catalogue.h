#pragma once
// A catalogue with many entries, for the tests and benchmarks of catalogues at scale; the same
// layout as scripts/make-large-catalogue.py writes: ids 1..entries spread evenly over the groups
// "Group 1".."Group N", the menu's texts, the end marker, CR LF throughout.
#include <algorithm>
#include <string>

namespace quorvi {

inline std::string large_catalogue(int entries, int groups) {
    const int per_group = (entries + groups - 1) / groups;
    std::string text = "[quorvi]\r\nGroup=";
    for (int g = 1; g <= groups; ++g) {
        text += (g > 1 ? ",Group " : "Group ") + std::to_string(g);
    }
    text +=
        "\r\n\r\n[language]\r\nCopy_Hosts_EN=Copy the current hosts\r\nCopy_Hosts_SC=复制当前hosts"
        "\r\nMode_Switch_EN=Switch checking mode\r\nMode_Switch_SC=切换测速模式\r\nExit_EN=Exit"
        "\r\nExit_SC=退出\r\n";
    for (int g = 0; g < groups; ++g) {
        const int first = g * per_group + 1;
        const int last = std::min((g + 1) * per_group, entries);
        text += "\r\n[Group " + std::to_string(g + 1) + "]\r\nZH=分组" + std::to_string(g + 1) +
                "\r\nICO=0A1B2C\r\nID=";
        for (int i = first; i <= last; ++i) {
            text += (i > first ? "," : "") + std::to_string(i);
        }
        text += "\r\n";
        for (int i = first; i <= last; ++i) {
            const std::string id = std::to_string(i);
            text += id + "=Entry " + id + "|条目" + id + "|10." + std::to_string(i >> 16 & 255) +
                    "." + std::to_string(i >> 8 & 255) + "." + std::to_string(i & 255) +
                    ",192.0.2." + std::to_string(i % 250 + 1) + "|e" + id + ".example.com|Tips " +
                    id + ".\\nMore.|提示。|443\r\n";
        }
    }
    text += "\r\n#end_quorvi\r\n";
    return text;
}

}  // namespace quorvi
