#pragma once
// Downloads of the catalogue (as text) and of pictures (as bytes): one synchronous GET each,
// status 200 only, gzip bodies decoded, neither the received nor the decoded body larger than
// kMaxCatalogueBytes. The download_ functions say why nothing came; the fetch_ ones give the
// empty result for every failure, an empty body included, and leave the meaning to the caller.
#include <cstddef>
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

enum class DownloadProblem {
    None,
    NoAnswer,  // no connection, no complete answer in time, or a status other than 200
    TooLarge,  // the body, received or decoded, is larger than kMaxCatalogueBytes
};

struct Download {
    std::string body;  // empty unless problem is None
    DownloadProblem problem = DownloadProblem::None;
};

// The body as UTF-8 text (see text_from_body).
Download download_text(std::string_view address, const PendingEventsPass& process_pending = {});

// The (gzip-decoded) body bytes.
Download download_bytes(std::string_view address);

// The body of download_text, the empty text on any failure.
std::string fetch_text(std::string_view address, const PendingEventsPass& process_pending = {});

// The body of download_bytes, nothing on any failure.
std::string fetch_bytes(std::string_view address);

}  // namespace quorvi
