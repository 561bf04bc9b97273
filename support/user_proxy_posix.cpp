/*
 * Reads the proxy from the environment, checking the names in a fixed order with the lower-case
 * spelling first, and skips any variable that is set but empty.
 */
#include <cstdlib>

#include "support/user_proxy.h"

namespace quorvi {

std::optional<std::string> user_proxy() {
    for (const char* name :
         {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            // The credentials are removed before the value leaves this function.
            return std::string(name) + "=" + proxy_without_credentials(value);
        }
    }
    return std::nullopt;
}

}  // namespace quorvi
