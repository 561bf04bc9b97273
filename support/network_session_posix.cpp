/*
 * POSIX sockets need no start-up, so every session reports itself started.
 */
#include "support/network_session.h"

namespace quorvi {

NetworkSession::NetworkSession() : started_(true) {}

NetworkSession::~NetworkSession() = default;

}  // namespace quorvi
