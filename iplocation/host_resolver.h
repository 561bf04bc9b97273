#pragma once
// Name resolution through the system's resolver, for addresses given as host names.
#include <functional>
#include <string>

namespace quorvi {

// Gives the first IPv4 address of a host name in dotted form, or the empty text.
using HostResolver = std::function<std::string(const std::string& host)>;

// The system resolver (getaddrinfo). On Windows the socket library must have been started.
std::string resolve_first_ipv4(const std::string& host);

}  // namespace quorvi
