// libcurl behind the request interface. The body is returned as received (no content decoding)
// and the request headers go out as they were set.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "source/http_request.h"

namespace quorvi {

namespace {

// curl_global_init is not thread-safe in older libcurl; run it once for the process.
bool curl_ready() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

using Clock = std::chrono::steady_clock;
using MultiHandle = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

// Longest single wait for the transfer when no receive limit is set.
constexpr std::chrono::milliseconds kLongestWait{1000};

bool is_connected(CURL* handle) {
    curl_off_t micros = 0;
    return curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &micros) == CURLE_OK && micros > 0;
}

curl_off_t body_received(CURL* handle) {
    curl_off_t body = 0;
    curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &body);
    return body;
}

// Everything the server has sent so far, head and body; while it stays the same the server is
// silent.
curl_off_t bytes_received(CURL* handle) {
    long head = 0;
    curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &head);
    return body_received(handle) + head;
}

RequestFailure failure_of(TransferVerdict verdict) {
    return verdict == TransferVerdict::TooSlow ? RequestFailure::TooSlow
                                               : RequestFailure::PastDeadline;
}

}  // namespace

struct HttpRequest::Impl {
    CURL* handle = nullptr;
    // Settings are kept until send, so they may be given in any order after open.
    std::string method;
    ProxySetting proxy_setting = ProxySetting::Default;
    std::string proxy_server;
    std::string proxy_bypass;
    long connect_limit_ms = 0;
    std::chrono::milliseconds receive_limit{0};
    curl_slist* headers = nullptr;
    std::size_t body_limit = std::numeric_limits<std::size_t>::max();
    TransferLimits transfer_limits;
    std::string body;
    RequestFailure failure = RequestFailure::None;
    bool head_complete = false;  // the blank line after an answer's head has come
    long status = 0;

    ~Impl() {
        curl_slist_free_all(headers);
        if (handle) {
            curl_easy_cleanup(handle);
        }
    }

    void configure(const std::string& url);
    RequestFailure perform();
    static std::size_t append_body(char* data, std::size_t size, std::size_t count, void* impl);
    static std::size_t note_head_line(char* data, std::size_t size, std::size_t count, void* impl);
};

std::size_t HttpRequest::Impl::append_body(char* data, std::size_t size, std::size_t count,
                                           void* impl) {
    Impl& request = *static_cast<Impl*>(impl);
    std::size_t length = size * count;
    if (length > request.body_limit - request.body.size()) {
        // Taking less than was offered makes libcurl end the transfer at once.
        request.failure = RequestFailure::BodyTooLarge;
        return 0;
    }
    request.body.append(data, length);
    return length;
}

// Only watches for the end of the head; the headers themselves are read through libcurl's header
// interface.
std::size_t HttpRequest::Impl::note_head_line(char* data, std::size_t size, std::size_t count,
                                              void* impl) {
    std::string_view line(data, size * count);
    if (line == "\r\n" || line == "\n") {
        static_cast<Impl*>(impl)->head_complete = true;
    }
    return size * count;
}

void HttpRequest::Impl::configure(const std::string& url) {
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (method != "GET") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // Name resolution must not rely on SIGALRM, which a multi-threaded program cannot use.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    switch (proxy_setting) {
        case ProxySetting::Default:
            // The environment's http_proxy and no_proxy are the system's configuration here.
            break;
        case ProxySetting::Direct:
            // An empty proxy also turns off the environment's proxy variables; the "*" bypass
            // list keeps every host direct should a proxy still be configured somewhere.
            curl_easy_setopt(handle, CURLOPT_PROXY, "");
            curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
            break;
        case ProxySetting::Proxy:
            curl_easy_setopt(handle, CURLOPT_PROXY, proxy_server.c_str());
            curl_easy_setopt(handle, CURLOPT_NOPROXY, proxy_bypass.c_str());
            break;
    }
    if (connect_limit_ms > 0) {
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connect_limit_ms);
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, note_head_line);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
}

// Runs the configured transfer. libcurl's own idle and low-speed limits count whole seconds
// only, so the transfer is driven here: cut once the server has been silent for the receive
// limit after the connection stood, or when the transfer watch ends it.
RequestFailure HttpRequest::Impl::perform() {
    MultiHandle multi(curl_multi_init(), curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
        return RequestFailure::NoAnswer;
    }
    RequestFailure outcome = RequestFailure::NoAnswer;
    TransferWatch watch(transfer_limits, Clock::now());
    curl_off_t received = -1;
    Clock::time_point quiet_since = Clock::now();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            break;
        }
        if (running == 0) {
            int queued = 0;
            CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
            if (message && message->msg == CURLMSG_DONE && message->data.result == CURLE_OK) {
                outcome = RequestFailure::None;
            } else if (failure == RequestFailure::BodyTooLarge) {
                outcome = failure;
            }
            break;
        }
        Clock::time_point now = Clock::now();
        if (head_complete) {
            watch.body_begins(now);
        }
        TransferVerdict verdict =
            watch.judge(now, static_cast<std::uint64_t>(body_received(handle)));
        if (verdict != TransferVerdict::Going) {
            outcome = failure_of(verdict);
            break;
        }
        curl_off_t so_far = bytes_received(handle);
        if (!is_connected(handle) || so_far != received) {
            received = so_far;
            quiet_since = now;
        } else if (receive_limit.count() > 0 && now - quiet_since >= receive_limit) {
            break;
        }
        std::chrono::milliseconds wait = std::min(kLongestWait, watch.longest_wait(now));
        if (receive_limit.count() > 0) {
            wait = std::min(wait, std::max(std::chrono::ceil<std::chrono::milliseconds>(
                                               quiet_since + receive_limit - now),
                                           std::chrono::milliseconds(1)));
        }
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    curl_multi_remove_handle(multi.get(), handle);
    return outcome;
}

HttpRequest::HttpRequest() : impl_(std::make_unique<Impl>()) {
    if (curl_ready()) {
        impl_->handle = curl_easy_init();
    }
}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::is_created() const {
    return impl_->handle != nullptr;
}

void HttpRequest::open_on_platform(std::string_view method) {
    impl_->method = method;
    curl_slist_free_all(impl_->headers);
    impl_->headers = nullptr;
    impl_->body.clear();
    impl_->failure = RequestFailure::None;
    impl_->status = 0;
}

void HttpRequest::set_proxy(ProxySetting setting, std::string_view server,
                            std::string_view bypass_list) {
    impl_->proxy_setting = setting;
    impl_->proxy_server = server;
    impl_->proxy_bypass = bypass_list;
}

void HttpRequest::set_timeouts(std::int32_t resolve_ms, std::int32_t connect_ms,
                               std::int32_t /*send_ms*/, std::int32_t receive_ms) {
    // libcurl has one limit for name resolution and connecting together, and none per wait on
    // the answer: a transfer that receives nothing for the receive time-out is cut instead. The
    // request is a few hundred bytes, so a send limit would have nothing to act on.
    impl_->connect_limit_ms = std::max(resolve_ms, connect_ms);
    impl_->receive_limit = std::chrono::milliseconds(std::max(receive_ms, 0));
}

void HttpRequest::set_request_header(std::string_view name, std::string_view value) {
    // "Name;" is libcurl's way of sending a header with an empty value.
    std::string line = std::string(name) + (value.empty() ? ";" : ": " + std::string(value));
    if (curl_slist* extended = curl_slist_append(impl_->headers, line.c_str())) {
        impl_->headers = extended;
    }
}

void HttpRequest::set_body_limit(std::size_t max_bytes) {
    impl_->body_limit = max_bytes;
}

void HttpRequest::set_transfer_limits(const TransferLimits& limits) {
    impl_->transfer_limits = limits;
}

void HttpRequest::send() {
    CURL* handle = impl_->handle;
    impl_->body.clear();
    impl_->failure = RequestFailure::None;
    impl_->status = 0;
    if (!handle || url_.empty()) {
        impl_->failure = RequestFailure::NoAnswer;
        return;
    }
    impl_->head_complete = false;
    impl_->configure(url_);
    impl_->failure = impl_->perform();
    if (impl_->failure != RequestFailure::None) {
        // A cut transfer is a failed request: no status, no partial body.
        impl_->body = std::string();
        return;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &impl_->status);
}

int HttpRequest::status() const {
    return static_cast<int>(impl_->status);
}

std::string HttpRequest::response_header(std::string_view name) const {
    if (!impl_->handle || impl_->status == 0) {
        return {};
    }
    std::string wanted(name);
    curl_header* header = nullptr;
    if (curl_easy_header(impl_->handle, wanted.c_str(), 0, CURLH_HEADER, -1, &header) !=
        CURLHE_OK) {
        return {};
    }
    return header->value;
}

std::string HttpRequest::response_body() const {
    return impl_->status == 0 ? std::string() : impl_->body;
}

RequestFailure HttpRequest::failure() const {
    return impl_->failure;
}

}  // namespace quorvi
