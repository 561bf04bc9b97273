/*
 * Asks WinHTTP for the current user's proxy settings, frees every string it hands back, and
 * reports a fixed proxy server in preference to an automatic configuration script, with any
 * credentials removed.
 */
#include <windows.h>
// after windows.h, which it needs
#include <winhttp.h>

#include "support/user_proxy.h"
#include "support/wide_text.h"

namespace quorvi {

namespace {

// Takes the text WinHTTP allocated and frees it.
std::string take_text(LPWSTR text) {
    if (!text) {
        return {};
    }
    std::string utf8 = utf8_from_wide(text);
    // WinHTTP leaves these strings to the caller, who must release them with GlobalFree.
    GlobalFree(text);
    return utf8;
}

}  // namespace

std::optional<std::string> user_proxy() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) {
        return std::nullopt;
    }
    std::string server = take_text(config.lpszProxy);
    std::string script = take_text(config.lpszAutoConfigUrl);
    // The bypass list is not reported, but it is still taken so that its memory is freed.
    take_text(config.lpszProxyBypass);
    if (!server.empty()) {
        // When both a server and a script are set, only the server is reported.
        return "proxy server " + proxy_without_credentials(server);
    }
    if (!script.empty()) {
        return "automatic configuration script " + proxy_without_credentials(script);
    }
    return std::nullopt;
}

}  // namespace quorvi
