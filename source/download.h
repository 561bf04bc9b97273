#pragma once
// Downloads of the catalogue (as text) and of pictures (as bytes): one synchronous GET each,
// status 200 only, gzip bodies decoded, neither the received nor the decoded body larger than
// kMaxCatalogueBytes. The download_ functions say why nothing came; the fetch_ ones give the
// empty result for every failure, an empty body included, and leave the meaning to the caller.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "source/http_request_watch.h"

namespace quorvi {

// The limits a fetch gives its request: the program uses the defaults, tests short ones. The
// receive limit applies to each wait on the answer; the transfer's deadline and low-speed limit
// to the whole download, so that a server sending a byte now and then cannot hold it for ever.
struct DownloadTimeouts {
    std::chrono::milliseconds resolve{5000};
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds send{5000};
    std::chrono::milliseconds receive{10000};
    TransferLimits transfer;
};

inline constexpr std::string_view kDownloadUserAgent =
    "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "QtWebEngine/5.6.0 Chrome/45.0.2454.101 Safari/537.36 EA Download Manager "
    "Origin/10.0.1.16631";

// Lets a window process the events that are waiting, once; the command line passes nothing.
using PendingEventsPass = std::function<void()>;

enum class DownloadProblem {
    None,
    NoAnswer,      // no connection, a wait past its time-out, or a status other than 200
    TooLarge,      // the body, received or decoded, is larger than kMaxCatalogueBytes
    PastDeadline,  // no complete answer within the transfer's deadline
    TooSlow,       // the body came slower than the transfer's low-speed limit
};

struct Download {
    std::string body;  // empty unless problem is None
    DownloadProblem problem = DownloadProblem::None;
};

// The body as UTF-8 text (see text_from_body).
Download download_text(std::string_view address, const PendingEventsPass& process_pending = {},
                       const DownloadTimeouts& timeouts = {});

// The (gzip-decoded) body bytes.
Download download_bytes(std::string_view address, const DownloadTimeouts& timeouts = {});

// The body of download_text, the empty text on any failure.
std::string fetch_text(std::string_view address, const PendingEventsPass& process_pending = {},
                       const DownloadTimeouts& timeouts = {});

// The body of download_bytes, nothing on any failure.
std::string fetch_bytes(std::string_view address, const DownloadTimeouts& timeouts = {});

}  // namespace quorvi
