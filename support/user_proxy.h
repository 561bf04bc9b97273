#pragma once
// Whether a proxy is set for this user. Programs that use one let the proxy resolve names, so
// the hosts file does not reach what they fetch through it.
#include <optional>
#include <string>
#include <string_view>

namespace quorvi {

// Windows: the user's proxy server or automatic configuration script
// (WinHttpGetIEProxyConfigForCurrentUser). POSIX: the first of https_proxy, http_proxy and
// all_proxy (either case) that is set, as "name=value". Nothing when none is set. One platform
// half each.
std::optional<std::string> user_proxy();

// The proxy address without a user name and password in it, which must not be printed.
std::string proxy_without_credentials(std::string_view address);

}  // namespace quorvi
