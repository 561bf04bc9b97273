/*
 * Starts Windows Sockets 2.2 for the session's lifetime and calls WSACleanup only when that
 * start-up succeeded.
 */
#include <winsock2.h>

#include "support/network_session.h"

namespace quorvi {

NetworkSession::NetworkSession() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

NetworkSession::~NetworkSession() {
    if (started_) {
        WSACleanup();
    }
}

}  // namespace quorvi
