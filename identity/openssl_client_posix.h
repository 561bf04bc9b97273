#pragma once
// The POSIX TLS client's settings, shared by all its sessions: TLS 1.2 or later and the trust
// store the chains are verified against. start_tls_session uses one made once for the process
// from the system's store; tests make their own from a test CA.
#include <memory>
#include <optional>
#include <string>

#include "identity/tls_session.h"

struct ssl_ctx_st;

namespace quorvi {

class OpenSslClient {
  public:
    // The system's trust store: OpenSSL's default paths, SSL_CERT_FILE and SSL_CERT_DIR
    // honoured, read now. With `ca_file`, the certificates in that PEM file instead.
    explicit OpenSslClient(const std::optional<std::string>& ca_file = std::nullopt);
    ~OpenSslClient();
    OpenSslClient(const OpenSslClient&) = delete;
    OpenSslClient& operator=(const OpenSslClient&) = delete;

    std::unique_ptr<TlsSession> start(const std::string& server_name) const;

  private:
    ssl_ctx_st* context_ = nullptr;
};

}  // namespace quorvi
