#pragma once
// A raw ICMP or ICMPv6 socket receives every such packet that reaches the host. With a thousand
// samples in flight, each on a socket of its own, the others' requests and replies fill a socket's
// queue before its thread reads it, and its own reply is dropped: loss that never happened. A
// socket filter keeps everything but the one reply out of the queue.
#include "latency/echo_packet.h"

namespace quorvi {

// An IPv4 raw socket's packets start with the IP header; an ICMPv6 raw socket's with the message.
enum class EchoFamily { Ipv4, Ipv6 };

// Lets only the echo reply carrying `tag`'s identifier and sequence number reach `raw_socket`,
// and empties its queue of what came before. False when the system refuses the filter; the
// socket then receives everything.
bool admit_only_reply_to(int raw_socket, EchoFamily family, const EchoTag& tag);

}  // namespace quorvi
