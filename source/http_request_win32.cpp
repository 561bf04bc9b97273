// The system's HTTP request automation object, driven late-bound. COM is initialised for the
// object's lifetime on the thread that creates it.
#include "source/http_request.h"
#include "support/automation_win32.h"

namespace quorvi {

using automation::Dispatch;

struct HttpRequest::Impl {
    automation::ComApartment apartment;  // declared first: released last
    Dispatch request = automation::create_object(L"WinHttp.WinHttpRequest.5.1");
};

HttpRequest::HttpRequest() : impl_(std::make_unique<Impl>()) {}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::is_created() const {
    return static_cast<bool>(impl_->request);
}

void HttpRequest::open_on_platform(std::string_view method, bool asynchronous) {
    automation::call(impl_->request.get(), L"Open", method, url_, asynchronous);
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
}

void HttpRequest::set_request_header(std::string_view name, std::string_view value) {
    automation::call(impl_->request.get(), L"SetRequestHeader", name, value);
}

void HttpRequest::send() {
    automation::call(impl_->request.get(), L"Send");
}

int HttpRequest::status() const {
    std::optional<automation::Variant> status = automation::get(impl_->request.get(), L"Status");
    return status ? status->to_integer().value_or(0) : 0;
}

std::string HttpRequest::response_header(std::string_view name) const {
    std::optional<automation::Variant> value =
        automation::call(impl_->request.get(), L"GetResponseHeader", name);
    return value ? value->to_text().value_or("") : "";
}

std::string HttpRequest::response_body() const {
    std::optional<automation::Variant> body =
        automation::get(impl_->request.get(), L"ResponseBody");
    return body ? body->to_bytes().value_or("") : "";
}

}  // namespace quorvi
