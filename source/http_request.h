#pragma once
// One synchronous HTTP request: open, configure, send, then read status, headers and body. Every
// failure gives an empty or zero result, and failure() says why. Redirects are followed (http and
// https only). Cookies are never kept or sent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "source/http_request_watch.h"

namespace quorvi {

enum class ProxySetting : std::int32_t {
    Default = 0,  // the system's configuration
    Direct = 1,   // no proxy at all, whatever the system or the environment configures
    Proxy = 2,    // the given server and bypass list
};

// Why the last send brought no answer.
enum class RequestFailure {
    None,          // an answer came, whatever its status
    NoAnswer,      // no connection, a wait past its time-out, or a broken transfer
    BodyTooLarge,  // the body passed the body limit
    PastDeadline,  // the whole answer had not come by the transfer's deadline
    TooSlow,       // the body came slower than the transfer's low-speed limit
};

class HttpRequest {
  public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True when the platform's HTTP client could be created.
    bool is_created() const;

    // Completes `url` with "http://" when it does not begin with "http" (in any case) and opens
    // the request. Requests are synchronous: send returns with the whole answer or after a
    // failure.
    void open(std::string& url, std::string_view method = "GET");

    void set_proxy(ProxySetting setting = ProxySetting::Proxy, std::string_view server = {},
                   std::string_view bypass_list = {});
    void set_timeouts(std::int32_t resolve_ms, std::int32_t connect_ms, std::int32_t send_ms,
                      std::int32_t receive_ms);
    void set_request_header(std::string_view name, std::string_view value);
    // An answer whose body has more bytes than this fails as a whole: no status, no body. Without
    // a limit any size is taken; the body is read in pieces and never held past the limit.
    void set_body_limit(std::size_t max_bytes);
    // The deadline and low-speed limit of the whole transfer; TransferLimits' defaults otherwise.
    void set_transfer_limits(const TransferLimits& limits);

    // Sends the opened request without a body and waits for the whole answer, at most until a
    // time-out, the deadline or the low-speed limit ends the wait.
    void send();

    // The HTTP status code, 0 when no answer arrived.
    int status() const;
    // The value of a response header, the empty text when the answer has none.
    std::string response_header(std::string_view name) const;
    // The response body as received, without any content decoding.
    std::string response_body() const;
    RequestFailure failure() const;

    const std::string& url() const { return url_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string url_;

    void open_on_platform(std::string_view method);
};

// The address with "http://" put in front unless it begins with "http" in any case.
std::string with_http_scheme(std::string_view url);

}  // namespace quorvi
