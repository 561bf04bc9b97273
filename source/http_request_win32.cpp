// WinHTTP's C interface behind the request interface, used synchronously. The body is read in
// pieces and dropped as soon as it passes the body limit, so a huge answer never sits in memory;
// it is returned as received (WinHTTP decodes nothing unless asked to).
//
// Every blocking call waits at most its own time-out and never past the transfer's deadline: the
// time-outs are set again before each call, cut to the time left. Between the pieces of the body
// the transfer watch judges the pace.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "source/http_request.h"
#include "support/wide_text.h"

namespace quorvi {

namespace {

struct InternetHandleClose {
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleClose>;

using Clock = TransferWatch::Clock;

// The size of each piece of the body taken from WinHTTP.
constexpr DWORD kPieceBytes = 64 * 1024;
constexpr int kMaxRedirects = 10;

// WinHTTP's own defaults; 0 waits without end.
struct Timeouts {
    int resolve_ms = 0;
    int connect_ms = 60000;
    int send_ms = 30000;
    int receive_ms = 30000;
};

bool set_number_option(HINTERNET handle, DWORD option, DWORD value) {
    return WinHttpSetOption(handle, option, &value, sizeof value) != FALSE;
}

}  // namespace

struct HttpRequest::Impl {
    InternetHandle session{WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)};
    // Settings are kept until send, so they may be given in any order after open.
    std::wstring method = L"GET";
    ProxySetting proxy_setting = ProxySetting::Default;
    std::wstring proxy_server;
    std::wstring proxy_bypass;
    Timeouts timeouts;
    std::vector<std::wstring> headers;  // "Name: value", in the order they were set
    std::size_t body_limit = std::numeric_limits<std::size_t>::max();
    TransferLimits transfer_limits;
    // The answer. The request stays open after send for its headers.
    InternetHandle connection;
    InternetHandle request;
    std::string body;
    DWORD status = 0;
    RequestFailure failure = RequestFailure::None;

    void clear_answer() {
        request.reset();
        connection.reset();
        body.clear();
        status = 0;
        failure = RequestFailure::None;
    }

    bool open_request(const std::string& url);
    void configure_request();
    bool set_waits(const TransferWatch& watch, bool& deadline_first);
    RequestFailure perform(const std::string& url);
};

// Connects the session to the address's server and opens the request on it; false for an
// address WinHTTP cannot take or whose scheme is neither http nor https.
bool HttpRequest::Impl::open_request(const std::string& url) {
    std::wstring address = wide_from_utf8(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        return false;
    }
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    // The query follows the path in the address; both go to the server together.
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength + parts.dwExtraInfoLength);
    if (path.empty()) {
        path = L"/";
    }
    connection.reset(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) {
        return false;
    }
    request.reset(
        WinHttpOpenRequest(connection.get(), method.c_str(), path.c_str(), nullptr,
                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                           parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    return static_cast<bool>(request);
}

void HttpRequest::Impl::configure_request() {
    HINTERNET handle = request.get();
    set_number_option(handle, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES);
    set_number_option(handle, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, kMaxRedirects);
    // The session follows the system's configuration; the request overrides it when told.
    if (proxy_setting != ProxySetting::Default) {
        WINHTTP_PROXY_INFO proxy{};
        proxy.dwAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
        if (proxy_setting == ProxySetting::Proxy) {
            proxy.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
            proxy.lpszProxy = proxy_server.data();
            proxy.lpszProxyBypass = proxy_bypass.empty() ? nullptr : proxy_bypass.data();
        }
        WinHttpSetOption(handle, WINHTTP_OPTION_PROXY, &proxy, sizeof proxy);
    }
    for (const std::wstring& header : headers) {
        WinHttpAddRequestHeaders(handle, header.c_str(), static_cast<DWORD>(-1L),
                                 WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
    }
}

// Gives the next blocking call its time-outs, none past the deadline; false once it has passed.
// `deadline_first` tells whether the deadline cut the wait on the answer.
bool HttpRequest::Impl::set_waits(const TransferWatch& watch, bool& deadline_first) {
    int left = static_cast<int>(std::min<long long>(watch.time_left(Clock::now()).count(),
                                                    std::numeric_limits<int>::max()));
    if (left <= 0) {
        return false;
    }
    auto cut = [left](int limit) { return limit <= 0 ? left : std::min(limit, left); };
    deadline_first = timeouts.receive_ms <= 0 || left < timeouts.receive_ms;
    HINTERNET handle = request.get();
    // Windows applies the head's time-out to the whole head, Wine to each wait for it: the
    // receive limit serves for both.
    return WinHttpSetTimeouts(handle, cut(timeouts.resolve_ms), cut(timeouts.connect_ms),
                              cut(timeouts.send_ms), cut(timeouts.receive_ms)) &&
           set_number_option(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT,
                             static_cast<DWORD>(cut(timeouts.receive_ms)));
}

RequestFailure HttpRequest::Impl::perform(const std::string& url) {
    if (!session || !open_request(url)) {
        return RequestFailure::NoAnswer;
    }
    configure_request();
    TransferWatch watch(transfer_limits, Clock::now());
    bool deadline_first = false;
    // A failed call ends the transfer; when the deadline cut its wait, that is the reason.
    auto failed = [&] {
        bool timed_out =
            GetLastError() == ERROR_WINHTTP_TIMEOUT || watch.time_left(Clock::now()).count() == 0;
        return timed_out && deadline_first ? RequestFailure::PastDeadline
                                           : RequestFailure::NoAnswer;
    };
    HINTERNET handle = request.get();
    if (!set_waits(watch, deadline_first)) {
        return RequestFailure::PastDeadline;
    }
    if (!WinHttpSendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                            0)) {
        return failed();
    }
    if (!set_waits(watch, deadline_first)) {
        return RequestFailure::PastDeadline;
    }
    if (!WinHttpReceiveResponse(handle, nullptr)) {
        return failed();
    }
    watch.body_begins(Clock::now());
    std::vector<char> piece(kPieceBytes);
    for (;;) {
        TransferVerdict verdict = watch.judge(Clock::now(), body.size());
        if (verdict == TransferVerdict::PastDeadline) {
            return RequestFailure::PastDeadline;
        }
        if (verdict == TransferVerdict::TooSlow) {
            return RequestFailure::TooSlow;
        }
        if (!set_waits(watch, deadline_first)) {
            return RequestFailure::PastDeadline;
        }
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(handle, &available)) {
            return failed();
        }
        if (available == 0) {
            break;  // the whole body has come
        }
        DWORD read = 0;
        if (!WinHttpReadData(handle, piece.data(), std::min(available, kPieceBytes), &read)) {
            return failed();
        }
        if (read > body_limit - body.size()) {
            return RequestFailure::BodyTooLarge;
        }
        body.append(piece.data(), read);
    }
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return RequestFailure::NoAnswer;
    }
    return RequestFailure::None;
}

HttpRequest::HttpRequest() : impl_(std::make_unique<Impl>()) {}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::is_created() const {
    return static_cast<bool>(impl_->session);
}

void HttpRequest::open_on_platform(std::string_view method) {
    impl_->method = wide_from_utf8(method);
    impl_->headers.clear();
    impl_->clear_answer();
}

void HttpRequest::set_proxy(ProxySetting setting, std::string_view server,
                            std::string_view bypass_list) {
    impl_->proxy_setting = setting;
    impl_->proxy_server = wide_from_utf8(server);
    impl_->proxy_bypass = wide_from_utf8(bypass_list);
}

void HttpRequest::set_timeouts(std::int32_t resolve_ms, std::int32_t connect_ms,
                               std::int32_t send_ms, std::int32_t receive_ms) {
    impl_->timeouts = {resolve_ms, connect_ms, send_ms, receive_ms};
}

void HttpRequest::set_request_header(std::string_view name, std::string_view value) {
    impl_->headers.push_back(wide_from_utf8(std::string(name) + ": " + std::string(value)));
}

void HttpRequest::set_body_limit(std::size_t max_bytes) {
    impl_->body_limit = max_bytes;
}

void HttpRequest::set_transfer_limits(const TransferLimits& limits) {
    impl_->transfer_limits = limits;
}

void HttpRequest::send() {
    impl_->clear_answer();
    impl_->failure = url_.empty() ? RequestFailure::NoAnswer : impl_->perform(url_);
    if (impl_->failure != RequestFailure::None) {
        // A cut transfer is a failed request: no status, no partial body, no headers. Closing the
        // request also drops its connection with whatever the server still sends.
        impl_->body = std::string();
        impl_->status = 0;
        impl_->request.reset();
        impl_->connection.reset();
    }
}

int HttpRequest::status() const {
    return static_cast<int>(impl_->status);
}

std::string HttpRequest::response_header(std::string_view name) const {
    if (!impl_->request || impl_->status == 0) {
        return {};
    }
    std::wstring wanted = wide_from_utf8(name);
    DWORD bytes = 0;
    WinHttpQueryHeaders(impl_->request.get(), WINHTTP_QUERY_CUSTOM, wanted.c_str(),
                        WINHTTP_NO_OUTPUT_BUFFER, &bytes, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) {
        return {};
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(impl_->request.get(), WINHTTP_QUERY_CUSTOM, wanted.c_str(),
                             value.data(), &bytes, WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    value.resize(bytes / sizeof(wchar_t));
    return utf8_from_wide(value);
}

std::string HttpRequest::response_body() const {
    return impl_->status == 0 ? std::string() : impl_->body;
}

RequestFailure HttpRequest::failure() const {
    return impl_->failure;
}

}  // namespace quorvi
