#pragma once
// A TLS client as bytes in and bytes out: the caller carries the bytes over its own socket, so
// one thread can drive any number of sessions at once. One platform half each: OpenSSL on POSIX,
// Schannel on Windows. Only the handshake is done; no application data is sent.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi {

enum class ChainStatus {
    Trusted,    // a chain to a root of the system's trust store, every certificate in date
    Untrusted,  // no such chain (self-signed included)
    Expired,    // a chain, but a certificate of it past its validity or not yet valid
};

// The server's certificate as the identity test needs it. No certificate material is kept.
struct PeerCertificate {
    ChainStatus chain = ChainStatus::Untrusted;
    // The leaf's DNS names: its subjectAltName dNSName entries, or its subject's common name when
    // it has none; lower case, as presented.
    std::vector<std::string> names;
};

class TlsSession {
  public:
    enum class Progress {
        Continue,  // send take_outgoing(), then feed what the server answers
        Done,      // the handshake completed; certificate() holds the server's
        Failed,    // not TLS, or the server ended the handshake; failure() says how
    };

    virtual ~TlsSession() = default;

    // Feeds the bytes received from the server (none for the first call) and says what next.
    virtual Progress advance(std::string_view received) = 0;
    // The bytes to send to the server now; empty when there are none.
    virtual std::string take_outgoing() = 0;
    virtual const PeerCertificate& certificate() const = 0;
    // How the handshake failed, in plain technical words ("not TLS", "TLS alert 112").
    virtual const std::string& failure() const = 0;
};

// A client handshake for `server_name` (the SNI, an ASCII host name); the chain is verified
// against the system's trust store, the name is not (the identity test matches every name of
// the entry itself).
std::unique_ptr<TlsSession> start_tls_session(const std::string& server_name);

}  // namespace quorvi
