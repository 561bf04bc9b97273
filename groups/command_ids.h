#pragma once
// Command ids of the group menu's fixed items. Three of them equal the system commands that the
// title bar sends (minimize, close, move), so the title bar reaches the same command handling.
#include <cstdint>

namespace quorvi {

enum CommandId : std::int32_t {
    kCommandModeSwitch = 60000,
    kCommandCopyHosts = 60001,
    kCommandSeparator = 61472,        // SC_MINIMIZE
    kCommandExit = 61536,             // SC_CLOSE
    kCommandBottomSeparator = 61456,  // SC_MOVE
};

}  // namespace quorvi
