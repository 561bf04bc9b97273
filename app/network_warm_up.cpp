#include "app/network_warm_up.h"

#include <chrono>

#include "hosts/dns_flush.h"
#include "latency/icmp_echo_probe.h"

namespace quorvi {

void warm_up_network() {
    flush_dns_cache();
    IcmpEchoProbe(std::chrono::milliseconds(1)).measure("127.0.0.1");
}

}  // namespace quorvi
