#pragma once
// Carries many addresses' conversations at once over non-blocking connections, from the calling
// thread: connects (at most a few hundred at a time, the rest waiting their turn, so that a
// descriptor cap of 1,024 is never reached), sends and receives what each conversation says,
// and ends each when it finishes, when its bound has passed since its first connect, or when
// the check is cancelled.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "identity/conversation.h"
#include "latency/check_cancel.h"
#include "support/ip_address.h"

namespace quorvi {

struct ConversationTarget {
    std::size_t row = 0;
    IpAddress address;
    std::unique_ptr<Conversation> conversation;
};

using ConversationSettled = std::function<void(std::size_t row, IdentityResult result)>;

// Reports each target's result exactly once through `settled`, as soon as it is known; returns
// after the last. A raised cancel ends every target not yet settled as NotChecked at once.
void run_conversations(std::vector<ConversationTarget> targets, std::uint16_t port,
                       std::chrono::milliseconds bound, const CheckCancel* cancel,
                       const ConversationSettled& settled);

}  // namespace quorvi
