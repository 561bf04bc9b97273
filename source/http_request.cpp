/*
 * Completes an address with the http scheme, writes it back into the caller's string, and passes
 * the method, GET when empty, to the platform.
 */
#include "source/http_request.h"

#include "support/text.h"

namespace quorvi {

std::string with_http_scheme(std::string_view url) {
    if (ascii_upper(url.substr(0, 4)) == "HTTP") {
        return std::string(url);
    }
    return "http://" + std::string(url);
}

void HttpRequest::open(std::string& url, std::string_view method) {
    url = with_http_scheme(url);
    url_ = url;
    open_on_platform(method.empty() ? "GET" : method);
}

}  // namespace quorvi
