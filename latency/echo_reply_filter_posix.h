#pragma once
// A raw ICMP or ICMPv6 socket receives every such packet that reaches the host: the requests the
// host sends and answers, error messages, neighbour discovery. A socket filter keeps all but echo
// replies out of its queue, so that a burst of others cannot fill it and drop a reply: loss that
// never happened.
#include "latency/echo_packet.h"

namespace quorvi {

// Lets only echo replies reach `raw_socket`, and empties its queue of what came before. False
// when the system refuses the filter; the socket then receives everything.
bool admit_only_echo_replies(int raw_socket, EchoFamily family);

}  // namespace quorvi
