/*
 * Trims a list for a message box to its first kListedNamesMax lines and adds a count line in the
 * chosen language.
 */
#include "app/capped_list.h"

#include <algorithm>

#include "text/interface_text.h"

namespace quorvi {

namespace {

constexpr BuiltInText kAndMore{"and {} more", "另有{}个"};

}  // namespace

std::vector<std::string> capped_list(std::span<const std::string> lines, Language language) {
    std::size_t listed = std::min(lines.size(), kListedNamesMax);
    std::vector<std::string> capped(lines.begin(), lines.begin() + listed);
    if (listed < lines.size()) {
        std::string_view more = kAndMore.in(language);
        std::size_t slot = more.find("{}");
        // With 13 lines, 10 are kept and the "{}" in the chosen text becomes 3, giving "and 3
        // more".
        capped.push_back(std::string(more.substr(0, slot)) + std::to_string(lines.size() - listed) +
                         std::string(more.substr(slot + 2)));
    }
    return capped;
}

}  // namespace quorvi
