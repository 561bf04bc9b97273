#pragma once
// What the identity test says over one address's connections, apart from the sockets that carry
// it: the driver connects, hands over what arrives and how a connection ended, and sends what
// it is told. A conversation may ask for a fresh connection (a TLS handshake per name).
#include <chrono>
#include <string>
#include <string_view>

#include "identity/identity_result.h"

namespace quorvi {

struct ConversationStep {
    enum class Next {
        Send,       // send `bytes` and wait for the answer
        Reconnect,  // send `bytes`, close, and open a new connection to the same address
        Finished,   // send `bytes`, close; result() is final
    };
    Next next = Next::Send;
    std::string bytes;
};

class Conversation {
  public:
    virtual ~Conversation() = default;

    // A connection is open: what to send first.
    virtual ConversationStep opened() = 0;
    // Bytes from the peer.
    virtual ConversationStep received(std::string_view bytes) = 0;
    // The connection could not be made or ended before the conversation did ("connection
    // refused", "connection closed", "connection reset").
    virtual ConversationStep ended(std::string_view how) = 0;
    // The address's time is up: the conversation ends with what it has.
    virtual void timed_out(std::chrono::milliseconds bound) = 0;
    virtual const IdentityResult& result() const = 0;
};

}  // namespace quorvi
