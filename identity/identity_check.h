#pragma once
// The identity test of a check: every address that answered is asked, all at once, whether it
// serves the entry's names. Port 443: TLS handshakes, one per name the certificates so far do
// not cover, at most kMaxHandshakes per address. Port 80: one `HEAD /` with the first name as
// Host. Any other port: not checked.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "identity/identity_result.h"
#include "latency/check_cancel.h"
#include "support/ip_address.h"

namespace quorvi {

inline constexpr std::size_t kMaxHandshakes = 8;
inline constexpr std::chrono::milliseconds kIdentityBound{3000};

struct IdentityRequest {
    std::uint16_t port = 443;
    // The entry's names in their ASCII (A-label) form, the first used as the HTTP Host.
    std::vector<std::string> names;
    // The whole test of one address, every handshake included.
    std::chrono::milliseconds bound = kIdentityBound;
    std::shared_ptr<const CheckCancel> cancel;
};

// Tests every address (a row without one, nothing: NotChecked) and reports each row's result
// exactly once through `settled`, on the calling thread, as soon as it is known; returns after
// the last. A raised cancel ends the rows in flight as NotChecked at once.
void check_identities(std::span<const std::optional<IpAddress>> addresses,
                      const IdentityRequest& request,
                      const std::function<void(std::size_t row, IdentityResult result)>& settled);

}  // namespace quorvi
