#pragma once
// One synchronous HTTP request: open, configure, send, then read status, headers and body. Every
// failure gives an empty, zero or false result; a failed send shows only as a status other than
// 200. Cookies are never kept or sent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorvi {

enum class ProxySetting : std::int32_t {
    Default = 0,  // the system's configuration
    Direct = 1,   // no proxy at all, whatever the system or the environment configures
    Proxy = 2,    // the given server and bypass list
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
    // the request. Returns the host name of the completed address. Requests are synchronous:
    // send returns with the whole answer or after a failure.
    std::string open(std::string& url, std::string_view method = "GET");

    void set_proxy(ProxySetting setting = ProxySetting::Proxy, std::string_view server = {},
                   std::string_view bypass_list = {});
    void set_timeouts(std::int32_t resolve_ms, std::int32_t connect_ms, std::int32_t send_ms,
                      std::int32_t receive_ms);
    void set_request_header(std::string_view name, std::string_view value);
    // An answer whose body has more bytes than this fails as a whole: no status, no body, and
    // body_too_large() says why. Without a limit any size is taken.
    void set_body_limit(std::size_t max_bytes);

    // Sends the opened request without a body and waits for the whole answer, at most until the
    // time-outs have run out.
    void send();

    // The HTTP status code, 0 when no answer arrived.
    int status() const;
    // The value of a response header, the empty text when the answer has none.
    std::string response_header(std::string_view name) const;
    // The response body as received, without any content decoding.
    std::string response_body() const;
    // True when the last send failed because the body passed the limit.
    bool body_too_large() const;

    const std::string& url() const { return url_; }
    const std::string& host() const { return host_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string url_;
    std::string host_;

    void open_on_platform(std::string_view method);
};

// The address with "http://" put in front unless it begins with "http" in any case.
std::string with_http_scheme(std::string_view url);

// The host name of an address, with or without scheme, port and path; empty when there is none.
std::string host_of_url(std::string_view url);

}  // namespace quorvi
