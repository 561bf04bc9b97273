/*
 * Removes any user name and password from a proxy address by cutting out everything from after the
 * scheme up to the last at sign before the path.
 */
#include "support/user_proxy.h"

namespace quorvi {

std::string proxy_without_credentials(std::string_view address) {
    std::size_t scheme_end = address.find("://");
    std::size_t start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    std::size_t authority_end = address.find_first_of("/?#", start);
    std::size_t at = address.rfind(
        '@', authority_end == std::string_view::npos ? std::string_view::npos : authority_end);
    // at < start means the only @ lies before the scheme separator.
    if (at == std::string_view::npos || at < start) {
        return std::string(address);
    }
    return std::string(address.substr(0, start)) + std::string(address.substr(at + 1));
}

}  // namespace quorvi
