#pragma once
// The server's certificate as Schannel hands it over, verified against the system's trust store
// and read for its DNS names. Windows code only.
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include "identity/tls_session.h"

namespace quorvi {

// `leaf` is the server's certificate; its store holds the other certificates the server sent.
PeerCertificate read_peer_certificate(PCCERT_CONTEXT leaf);

}  // namespace quorvi
