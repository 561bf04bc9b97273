#pragma once
// Port 443: whether the address serves every name of the entry over TLS. The first handshake
// asks for the first name; its chain decides trust, and its certificate is matched against
// every name. Each name it does not cover gets a handshake of its own (a server may choose its
// certificate by the name asked), up to kMaxHandshakes in all; names left over are not checked.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "identity/conversation.h"
#include "identity/tls_session.h"

namespace quorvi {

// Starts a client handshake for a server name: start_tls_session, or a test's own.
using TlsSessionStart = std::function<std::unique_ptr<TlsSession>(const std::string& server_name)>;

class TlsIdentityConversation final : public Conversation {
  public:
    // `names` in their ASCII form; not empty.
    TlsIdentityConversation(std::vector<std::string> names, std::size_t max_handshakes,
                            TlsSessionStart start_session);

    ConversationStep opened() override;
    ConversationStep received(std::string_view bytes) override;
    ConversationStep ended(std::string_view how) override;
    void timed_out(std::chrono::milliseconds bound) override;
    const IdentityResult& result() const override { return result_; }

  private:
    ConversationStep advance(std::string_view bytes);
    ConversationStep handshake_done(std::string outgoing);
    ConversationStep handshake_failed(std::string how);
    // The next handshake, or the end when no name is left to ask for or none may be.
    ConversationStep next_handshake(std::string outgoing);
    ConversationStep finish(IdentityVerdict verdict, std::string detail, std::string outgoing);
    ConversationStep finish_with_names(std::string outgoing);

    std::vector<std::string> names_;
    std::size_t max_handshakes_;
    TlsSessionStart start_session_;
    std::vector<bool> covered_;  // by a trusted certificate
    std::vector<bool> asked_;    // had a handshake of its own
    std::size_t current_ = 0;    // the name the handshake under way asks for
    std::size_t handshakes_ = 0;
    std::unique_ptr<TlsSession> session_;
    std::optional<PeerCertificate> first_certificate_;
    IdentityResult result_;
};

}  // namespace quorvi
