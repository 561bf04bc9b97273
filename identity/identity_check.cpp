/*
 * Builds one conversation per testable address, a TLS identity conversation for port 443 or an
 * HTTP HEAD conversation for port 80, and hands them all to run_conversations. Rows without an
 * address, or on a port that is not checked, are reported at once, before any conversation starts.
 */
#include "identity/identity_check.h"

#include <utility>

#include "identity/conversation_driver.h"
#include "identity/http_head_conversation.h"
#include "identity/tls_identity_conversation.h"

namespace quorvi {

namespace {

std::string http_host(const std::vector<std::string>& names, const IpAddress& address) {
    if (!names.empty()) {
        return names.front();
    }
    std::string text = format_ip_address(address);
    // An IPv6 literal goes in brackets, as a Host header needs, for example [2001:db8::1].
    return address.family == IpAddress::Family::Ipv6 ? "[" + text + "]" : text;
}

}  // namespace

void check_identities(std::span<const std::optional<IpAddress>> addresses,
                      const IdentityRequest& request,
                      const std::function<void(std::size_t row, IdentityResult result)>& settled) {
    // Port 443 needs a name to ask for; port 80 asks with the address when there is none.
    bool checked_port = (request.port == 443 && !request.names.empty()) || request.port == 80;
    std::vector<ConversationTarget> targets;
    for (std::size_t row = 0; row < addresses.size(); ++row) {
        // These rows keep the default NotChecked verdict, with only the count of names filled in.
        if (!addresses[row] || !checked_port) {
            IdentityResult result;
            result.names = request.names.size();
            settled(row, std::move(result));
            continue;
        }
        ConversationTarget target{row, *addresses[row], nullptr};
        if (request.port == 80) {
            target.conversation = std::make_unique<HttpHeadConversation>(
                http_host(request.names, target.address), request.names.size());
        } else {
            target.conversation = std::make_unique<TlsIdentityConversation>(
                request.names, kMaxHandshakes, start_tls_session);
        }
        targets.push_back(std::move(target));
    }
    run_conversations(std::move(targets), request.port, request.bound, request.cancel.get(),
                      settled);
}

}  // namespace quorvi
