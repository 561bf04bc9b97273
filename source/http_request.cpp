#include "source/http_request.h"

#include "support/regular_expression.h"
#include "support/text.h"

namespace quorvi {

std::string with_http_scheme(std::string_view url) {
    if (ascii_upper(url.substr(0, 4)) == "HTTP") {
        return std::string(url);
    }
    return "http://" + std::string(url);
}

std::string host_of_url(std::string_view url) {
    RegularExpression expression;
    if (!expression.prepare(R"((http(s)?://)?([^/:]+)(:(\d+))?)", true, true, false) ||
        expression.execute(url) < 1) {
        return {};
    }
    return expression.sub_match_text(1, 3);
}

std::string HttpRequest::open(std::string& url, std::string_view method) {
    url = with_http_scheme(url);
    url_ = url;
    open_on_platform(method.empty() ? "GET" : method);
    host_ = host_of_url(url_);
    return host_;
}

}  // namespace quorvi
