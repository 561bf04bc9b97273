/*
 * Flips between the two check modes and rewrites the mode name shown in a window caption.
 */
#include "app/check_mode_switch.h"

#include <array>

namespace quorvi {

namespace {

constexpr std::array<std::string_view, 2> kModeLabels{"Checking Mode: ", "测速模式: "};
constexpr std::array<CheckMode, 2> kModes{CheckMode::Icmp, CheckMode::Tcp};

}  // namespace

CheckMode other_check_mode(CheckMode mode) {
    return mode == CheckMode::Icmp ? CheckMode::Tcp : CheckMode::Icmp;
}

std::string caption_with_check_mode(std::string_view caption, CheckMode mode) {
    std::size_t name_start = std::string_view::npos;
    for (std::string_view label : kModeLabels) {
        // The label ending furthest right wins. For "Checking Mode: ICMP", name_start falls just
        // after the colon and space.
        std::size_t found = caption.rfind(label);
        if (found != std::string_view::npos &&
            (name_start == std::string_view::npos || found + label.size() > name_start)) {
            name_start = found + label.size();
        }
    }
    std::string result(caption);
    if (name_start == std::string_view::npos) {
        return result;
    }
    // Only a known mode name directly after the label is replaced. Any other text there leaves the
    // caption unchanged.
    for (CheckMode named : kModes) {
        std::string_view name = check_mode_name(named);
        if (caption.substr(name_start).starts_with(name)) {
            result.replace(name_start, name.size(), check_mode_name(mode));
            break;
        }
    }
    return result;
}

}  // namespace quorvi
