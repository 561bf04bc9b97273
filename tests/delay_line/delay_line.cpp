// A delay line for measuring the probes: joins two network namespaces through a TUN device in
// each and holds every IPv4 and IPv6 packet for a set time per far-side address before passing it
// on.
// Packets of far-side addresses without a delay are dropped, which makes them silent.
//
//   quorvi-delay-line NEAR_NAMESPACE FAR_NAMESPACE ADDRESS=MS[,MS|drop]...
//
// A rule of several steps takes them in turn, one per exchange (a TCP connection opened from the
// near side, or an echo request), so "20,40" alternates the delay and "20,drop" loses every
// second exchange, all of its packets. Creates the device "qvnear" in the near namespace and
// "qvfar" in the far one, prints "ready", then "open ADDRESS MICROSECONDS" for every exchange
// opened (steady clock), and forwards until SIGINT or SIGTERM. Addresses and routes are the
// caller's to set.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) {
    stop_requested = 1;
}

int open_namespace(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// The device belongs to the namespace the process is in when it is created.
int create_device(int namespace_fd, const char* name) {
    if (setns(namespace_fd, CLONE_NEWNET) != 0) {
        return -1;
    }
    int device = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    if (device < 0 || ioctl(device, TUNSETIFF, &request) != 0) {
        return -1;
    }
    return device;
}

struct HeldPacket {
    Clock::time_point release;
    std::uint64_t serial;  // keeps packets of equal release time in arrival order
    int to_device;
    std::vector<unsigned char> bytes;
    bool operator>(const HeldPacket& other) const {
        return release != other.release ? release > other.release : serial > other.serial;
    }
};

// An address of either family: IPv4 ones as IPv4-mapped IPv6 addresses.
using Address = std::array<unsigned char, 16>;

Address address_at(const std::vector<unsigned char>& packet, std::size_t offset, bool ipv6) {
    Address address{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (ipv6) {
        std::memcpy(address.data(), packet.data() + offset, 16);
    } else {
        std::memcpy(address.data() + 12, packet.data() + offset, 4);
    }
    return address;
}

std::optional<Address> parse_address(const std::string& text) {
    Address address{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (inet_pton(AF_INET, text.c_str(), address.data() + 12) == 1 ||
        inet_pton(AF_INET6, text.c_str(), address.data()) == 1) {
        return address;
    }
    return std::nullopt;
}

std::string address_text(const Address& address) {
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    char text[INET6_ADDRSTRLEN] = {};
    if (std::equal(address.begin(), address.begin() + 12, kMapped)) {
        inet_ntop(AF_INET, address.data() + 12, text, sizeof text);
    } else {
        inet_ntop(AF_INET6, address.data(), text, sizeof text);
    }
    return text;
}

// A packet's addresses and upper-layer message: IPv4 with its header's length, or IPv6 whose
// next header is the message (the probes send no extension headers).
struct PacketLayout {
    bool ipv6 = false;
    std::size_t header = 0;
    unsigned char protocol = 0;
    std::size_t source = 0;
    std::size_t destination = 0;
};

std::optional<PacketLayout> layout_of(const std::vector<unsigned char>& packet) {
    if (packet.size() >= 20 && packet[0] >> 4 == 4) {
        return PacketLayout{false, (packet[0] & 0x0Fu) * 4u, packet[9], 12, 16};
    }
    if (packet.size() >= 40 && packet[0] >> 4 == 6) {
        return PacketLayout{true, 40, packet[6], 8, 24};
    }
    return std::nullopt;
}

constexpr unsigned char kTcp = 6;
constexpr unsigned char kIcmp = 1;
constexpr unsigned char kIcmpv6 = 58;

// The steps of one far address's rule; nothing stands for a drop.
struct Rule {
    std::vector<std::optional<Clock::duration>> steps;
    std::size_t next = 0;
};

// An exchange: far address, protocol, and the near side's port (TCP) or echo identifier and
// sequence (ICMP).
using ExchangeKey = std::tuple<Address, unsigned char, std::uint32_t>;

// The exchange a packet belongs to, and whether it opens one (a SYN without ACK, or an echo
// request, from the near side).
struct Exchange {
    ExchangeKey key;
    bool opens = false;
};

std::optional<Exchange> exchange_of(const std::vector<unsigned char>& packet,
                                    const PacketLayout& layout, bool from_near) {
    std::size_t header = layout.header;
    unsigned char protocol = layout.protocol;
    Address far = address_at(packet, from_near ? layout.destination : layout.source, layout.ipv6);
    if (protocol == kTcp && packet.size() >= header + 14) {
        std::size_t port_at = header + (from_near ? 0 : 2);
        std::uint32_t port = (packet[port_at] << 8) | packet[port_at + 1];
        unsigned char flags = packet[header + 13];
        return Exchange{{far, protocol, port}, from_near && (flags & 0x12) == 0x02};
    }
    if ((protocol == kIcmp || protocol == kIcmpv6) && packet.size() >= header + 8) {
        std::uint32_t tag = 0;  // identifier and sequence
        std::memcpy(&tag, packet.data() + header + 4, sizeof tag);
        unsigned char request = protocol == kIcmp ? 8 : 128;
        return Exchange{{far, protocol, tag}, from_near && packet[header] == request};
    }
    return std::nullopt;
}

std::optional<Rule> parse_rule(const std::string& text) {
    Rule rule;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        std::string step = text.substr(start, comma - start);
        if (step == "drop") {
            rule.steps.emplace_back(std::nullopt);
        } else {
            char* end = nullptr;
            double ms = std::strtod(step.c_str(), &end);
            if (step.empty() || *end != '\0' || ms < 0) {
                return std::nullopt;
            }
            rule.steps.emplace_back(std::chrono::microseconds(std::lround(ms * 1000)));
        }
        if (comma == std::string::npos) {
            return rule;
        }
        start = comma + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s NEAR_NAMESPACE FAR_NAMESPACE ADDRESS=MS...\n", argv[0]);
        return 2;
    }
    std::map<Address, Rule> rules;
    for (int i = 3; i < argc; ++i) {
        std::string text = argv[i];
        std::size_t equals = text.find('=');
        std::optional<Address> address;
        std::optional<Rule> rule;
        if (equals == std::string::npos || !(address = parse_address(text.substr(0, equals))) ||
            !(rule = parse_rule(text.substr(equals + 1)))) {
            std::fprintf(stderr, "bad rule %s\n", argv[i]);
            return 2;
        }
        rules[*address] = *rule;
    }
    std::map<ExchangeKey, std::optional<Clock::duration>> exchanges;
    int home = open_namespace("/proc/self/ns/net");
    int near_ns = open_namespace(std::string("/var/run/netns/") + argv[1]);
    int far_ns = open_namespace(std::string("/var/run/netns/") + argv[2]);
    int near = near_ns < 0 ? -1 : create_device(near_ns, "qvnear");
    int far = far_ns < 0 ? -1 : create_device(far_ns, "qvfar");
    if (near < 0 || far < 0 || setns(home, CLONE_NEWNET) != 0) {
        std::perror("delay line");
        return 1;
    }
    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    prctl(PR_SET_TIMERSLACK, 1UL);  // wake on time, not up to 50 us late
    std::printf("ready\n");
    std::fflush(stdout);

    std::priority_queue<HeldPacket, std::vector<HeldPacket>, std::greater<>> held;
    std::uint64_t serial = 0;
    std::vector<unsigned char> buffer(65536);
    while (!stop_requested) {
        timespec wait{1, 0};
        if (!held.empty()) {
            auto left = std::max(Clock::duration::zero(), held.top().release - Clock::now());
            auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            wait = {static_cast<time_t>(nanos / 1000000000), static_cast<long>(nanos % 1000000000)};
        }
        pollfd devices[2] = {{near, POLLIN, 0}, {far, POLLIN, 0}};
        ppoll(devices, 2, &wait, nullptr);
        for (int side = 0; side < 2; ++side) {
            int from = side == 0 ? near : far;
            for (;;) {
                ssize_t size = read(from, buffer.data(), buffer.size());
                if (size <= 0) {
                    break;  // nothing more
                }
                std::vector<unsigned char> packet(buffer.begin(), buffer.begin() + size);
                std::optional<PacketLayout> layout = layout_of(packet);
                if (!layout) {
                    continue;
                }
                // Near to far: the far address is the destination; far to near: the source.
                Address far_address = address_at(
                    packet, side == 0 ? layout->destination : layout->source, layout->ipv6);
                auto rule = rules.find(far_address);
                if (rule == rules.end()) {
                    continue;
                }
                // A packet outside a known exchange takes the rule's first step.
                std::optional<Clock::duration> delay = rule->second.steps.front();
                std::optional<Exchange> exchange = exchange_of(packet, *layout, side == 0);
                if (exchange && exchange->opens) {
                    Rule& steps = rule->second;
                    delay = steps.steps[steps.next++ % steps.steps.size()];
                    exchanges[exchange->key] = delay;
                    std::string text = address_text(far_address);
                    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                        Clock::now().time_since_epoch());
                    std::printf("open %s %lld\n", text.c_str(),
                                static_cast<long long>(micros.count()));
                    std::fflush(stdout);
                } else if (exchange) {
                    auto known = exchanges.find(exchange->key);
                    if (known != exchanges.end()) {
                        delay = known->second;
                    }
                }
                if (!delay) {
                    continue;
                }
                held.push(
                    {Clock::now() + *delay, serial++, side == 0 ? far : near, std::move(packet)});
            }
        }
        while (!held.empty() && held.top().release <= Clock::now()) {
            const HeldPacket& packet = held.top();
            if (write(packet.to_device, packet.bytes.data(), packet.bytes.size()) < 0) {
                std::perror("delay line write");
            }
            held.pop();
        }
    }
    return 0;
}
