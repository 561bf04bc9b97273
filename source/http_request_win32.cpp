// The system's HTTP request automation object, driven late-bound. COM is initialised for the
// object's lifetime on the thread that creates it.
//
// The component is opened in its asynchronous mode and send waits for the answer itself, with a
// deadline of the sum of the time-outs: a synchronous send on Wine never gives up on a server
// that accepts the connection and stays silent, whatever SetTimeouts says.
#include <limits>

#include "source/http_request.h"
#include "support/automation_win32.h"

namespace quorvi {

using automation::Dispatch;

struct HttpRequest::Impl {
    automation::ComApartment apartment;  // declared first: released last
    Dispatch request = automation::create_object(L"WinHttp.WinHttpRequest.5.1");
    std::int32_t deadline_s = -1;  // the component's "wait without end"
    std::size_t body_limit = std::numeric_limits<std::size_t>::max();
    bool body_too_large = false;
};

HttpRequest::HttpRequest() : impl_(std::make_unique<Impl>()) {}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::is_created() const {
    return static_cast<bool>(impl_->request);
}

void HttpRequest::open_on_platform(std::string_view method) {
    impl_->body_too_large = false;
    automation::call(impl_->request.get(), L"Open", method, url_, true);
}

void HttpRequest::set_proxy(ProxySetting setting, std::string_view server,
                            std::string_view bypass_list) {
    automation::call(impl_->request.get(), L"SetProxy", static_cast<std::int32_t>(setting), server,
                     bypass_list);
}

void HttpRequest::set_timeouts(std::int32_t resolve_ms, std::int32_t connect_ms,
                               std::int32_t send_ms, std::int32_t receive_ms) {
    automation::call(impl_->request.get(), L"SetTimeouts", resolve_ms, connect_ms, send_ms,
                     receive_ms);
    std::int64_t total_ms = std::int64_t{resolve_ms} + connect_ms + send_ms + receive_ms;
    impl_->deadline_s = static_cast<std::int32_t>((total_ms + 999) / 1000);
}

void HttpRequest::set_request_header(std::string_view name, std::string_view value) {
    automation::call(impl_->request.get(), L"SetRequestHeader", name, value);
}

void HttpRequest::set_body_limit(std::size_t max_bytes) {
    impl_->body_limit = max_bytes;
}

void HttpRequest::send() {
    IDispatch* request = impl_->request.get();
    impl_->body_too_large = false;
    if (!automation::call(request, L"Send")) {
        return;
    }
    std::optional<automation::Variant> answered =
        automation::call(request, L"WaitForResponse", impl_->deadline_s);
    if (!answered || answered->to_integer().value_or(0) == 0) {
        // Past the deadline: drop the request so that status and body read as failed.
        automation::call(request, L"Abort");
        return;
    }
    // The component gives no way to stop a transfer part-way: it has taken in the whole body by
    // now. Its size is looked at without copying it, and a body past the limit is let go.
    std::optional<automation::Variant> body = automation::get(request, L"ResponseBody");
    if (body && body->byte_count().value_or(0) > impl_->body_limit) {
        impl_->body_too_large = true;
        automation::call(request, L"Abort");
    }
}

int HttpRequest::status() const {
    if (impl_->body_too_large) {
        return 0;
    }
    std::optional<automation::Variant> status = automation::get(impl_->request.get(), L"Status");
    return status ? status->to_integer().value_or(0) : 0;
}

std::string HttpRequest::response_header(std::string_view name) const {
    std::optional<automation::Variant> value =
        automation::call(impl_->request.get(), L"GetResponseHeader", name);
    std::string text = value ? value->to_text().value_or("") : "";
    // Wine counts the terminating zero as part of the value; no header value holds a zero byte.
    return text.substr(0, text.find('\0'));
}

std::string HttpRequest::response_body() const {
    if (impl_->body_too_large) {
        return {};
    }
    std::optional<automation::Variant> body =
        automation::get(impl_->request.get(), L"ResponseBody");
    return body ? body->to_bytes().value_or("") : "";
}

bool HttpRequest::body_too_large() const {
    return impl_->body_too_large;
}

}  // namespace quorvi
