/*
 * Fetches one address with a synchronous GET through HttpRequest and reports either the body or
 * why none came. download_body opens the request, forces a direct connection, applies the
 * time-outs, headers and size limit, sends, and maps the request's failure onto a DownloadProblem;
 * gzip bodies are then decoded under the same size limit. download_text first lets the caller
 * process pending events and converts the body to text, while download_bytes returns it as it
 * came; the fetch_ wrappers keep only the body.
 */
#include "source/download.h"

#include <cstdint>

#include "source/body_text.h"
#include "source/catalogue_size_limit.h"
#include "source/gzip_decoder.h"
#include "source/http_request.h"
#include "support/text.h"

namespace quorvi {

namespace {

// A request with no failure reaches here only when its status was not 200, so None, like NoAnswer,
// becomes NoAnswer.
DownloadProblem problem_of(RequestFailure failure) {
    switch (failure) {
        case RequestFailure::BodyTooLarge:
            return DownloadProblem::TooLarge;
        case RequestFailure::PastDeadline:
            return DownloadProblem::PastDeadline;
        case RequestFailure::TooSlow:
            return DownloadProblem::TooSlow;
        case RequestFailure::None:
        case RequestFailure::NoAnswer:
            break;
    }
    return DownloadProblem::NoAnswer;
}

// Sends the GET and returns the body of a 200 answer, gzip-decoded when the answer says so
// (case-sensitive, as the server's label is taken literally); nothing on any other outcome.
Download download_body(HttpRequest& request, std::string_view address,
                       const DownloadTimeouts& timeouts) {
    std::string url(address);
    request.open(url, "GET");
    request.set_proxy(ProxySetting::Direct, "", "");
    // Each limit is passed as a whole count of milliseconds, for instance 5000 ms as 5000.
    auto ms = [](std::chrono::milliseconds limit) {
        return static_cast<std::int32_t>(limit.count());
    };
    request.set_timeouts(ms(timeouts.resolve), ms(timeouts.connect), ms(timeouts.send),
                         ms(timeouts.receive));
    request.set_request_header("User-Agent", kDownloadUserAgent);
    request.set_request_header("Accept", "*/*");
    request.set_request_header("Accept-Encoding", "gzip,deflate");
    request.set_request_header("Connection", "keep-alive");
    // Limits the received body only; the decoded size is limited separately by gzip_decode below.
    request.set_body_limit(kMaxCatalogueBytes);
    request.set_transfer_limits(timeouts.transfer);
    request.send();
    if (request.failure() != RequestFailure::None || request.status() != 200) {
        return {{}, problem_of(request.failure())};
    }
    // Only gzip is undone: a "deflate" body is passed on as it came.
    if (contains(request.response_header("Content-Encoding"), "gzip")) {
        GzipDecoded decoded = gzip_decode(request.response_body(), kMaxCatalogueBytes);
        if (decoded.too_large) {
            return {{}, DownloadProblem::TooLarge};
        }
        return {std::move(decoded.bytes), DownloadProblem::None};
    }
    return {request.response_body(), DownloadProblem::None};
}

}  // namespace

Download download_text(std::string_view address, const PendingEventsPass& process_pending,
                       const DownloadTimeouts& timeouts) {
    HttpRequest request;
    // Runs once, before the request is sent, so the window can handle its queued events before the
    // synchronous wait.
    if (process_pending) {
        process_pending();
    }
    Download download = download_body(request, address, timeouts);
    download.body = text_from_body(download.body);
    return download;
}

Download download_bytes(std::string_view address, const DownloadTimeouts& timeouts) {
    HttpRequest request;
    return download_body(request, address, timeouts);
}

std::string fetch_text(std::string_view address, const PendingEventsPass& process_pending,
                       const DownloadTimeouts& timeouts) {
    return download_text(address, process_pending, timeouts).body;
}

std::string fetch_bytes(std::string_view address, const DownloadTimeouts& timeouts) {
    return download_bytes(address, timeouts).body;
}

}  // namespace quorvi
