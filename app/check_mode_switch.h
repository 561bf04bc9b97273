#pragma once
// The group menu's mode switch: the other check mode, and the window caption that names it.
#include <string>
#include <string_view>

#include "latency/probe.h"

namespace quorvi {

CheckMode other_check_mode(CheckMode mode);

// `caption` with the mode name that follows its last mode label ("Checking Mode: " or
// "测速模式: ") replaced by the name of `mode`. Only that name changes, never a group or entry
// name that happens to read "TCP"; a caption without a label stays as it is.
std::string caption_with_check_mode(std::string_view caption, CheckMode mode);

}  // namespace quorvi
