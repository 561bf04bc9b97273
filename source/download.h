#pragma once
// Downloads of the catalogue (as text) and of pictures (as bytes): one synchronous GET each,
// status 200 only, gzip bodies decoded. Every failure, an empty body included, gives the empty
// result; callers decide what that means.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvi {

// Request settings shared by both fetches.
inline constexpr std::int32_t kResolveTimeoutMs = 5000;
inline constexpr std::int32_t kConnectTimeoutMs = 5000;
inline constexpr std::int32_t kSendTimeoutMs = 5000;
inline constexpr std::int32_t kReceiveTimeoutMs = 10000;

inline constexpr std::string_view kDownloadUserAgent =
    "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "QtWebEngine/5.6.0 Chrome/45.0.2454.101 Safari/537.36 EA Download Manager "
    "Origin/10.0.1.16631";

// Lets a window process the events that are waiting, once; the command line passes nothing.
using PendingEventsPass = std::function<void()>;

// The body as UTF-8 text (see text_from_body), the empty text on any failure.
std::string fetch_text(std::string_view address, const PendingEventsPass& process_pending = {});

// The (gzip-decoded) body bytes, nothing on any failure.
std::string fetch_bytes(std::string_view address);

}  // namespace quorvi
