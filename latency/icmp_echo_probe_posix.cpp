// Echo requests through an ICMP (ICMPv6) datagram socket when net.ipv4.ping_group_range admits
// the process's group, else through a raw socket (root or CAP_NET_RAW).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include "latency/echo_packet.h"
#include "latency/icmp_echo_probe.h"
#include "latency/shared_echo_socket_posix.h"
#include "support/file_descriptor_posix.h"
#include "support/ipv4_address.h"
#include "support/ipv6_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

// Raw sockets see every echo reply of the host, so each request of the process needs its own
// identifier and sequence pair; the payload token rules out the rest.
EchoTag next_tag() {
    static std::atomic<std::uint32_t> counter{0};
    static const std::uint32_t process_salt = std::random_device{}();
    std::uint32_t serial = counter.fetch_add(1);
    EchoTag tag{};
    tag.identifier = static_cast<std::uint16_t>((process_salt ^ getpid()) + (serial >> 16));
    tag.sequence = static_cast<std::uint16_t>(serial);
    std::uint64_t token = (std::uint64_t{process_salt} << 32) | serial;
    std::memcpy(tag.token.data(), &token, kEchoTokenSize);
    return tag;
}

// Which kind of echo socket of one family this process may open: SOCK_DGRAM or SOCK_RAW, -1
// when neither.
int openable_socket_type(int family, int protocol) {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        if (FileDescriptor(socket(family, type | SOCK_CLOEXEC, protocol))) {
            return type;
        }
    }
    return -1;
}

// Sends one request on a datagram socket of its own, to which the kernel passes only the replies
// to its requests, and waits for the reply that answers it.
template <typename IsReply>
ProbeResult exchange(int family, int protocol, const sockaddr* target, socklen_t target_size,
                     std::span<const std::uint8_t> request, std::chrono::milliseconds timeout,
                     IsReply is_reply) {
    FileDescriptor echo_socket(socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol));
    if (!echo_socket) {
        return std::nullopt;
    }
    Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + timeout;
    if (sendto(echo_socket.get(), request.data(), request.size(), 0, target, target_size) < 0) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 1500> packet{};
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd entry{echo_socket.get(), POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        ssize_t size = recv(echo_socket.get(), packet.data(), packet.size(), 0);
        Clock::time_point received = Clock::now();
        if (size < 0) {
            // The kernel reports an error answer (unreachable, refused) as a socket error.
            return std::nullopt;
        }
        if (is_reply(std::span(packet.data(), static_cast<std::size_t>(size)))) {
            return milliseconds_of(received - start);
        }
    }
}

}  // namespace

struct IcmpEchoProbe::System {
    int socket_type = -1;       // ICMP: SOCK_DGRAM or SOCK_RAW; -1 when neither can be opened
    int ipv6_socket_type = -1;  // the same for ICMPv6
    // With raw sockets, one for all requests of each family.
    std::unique_ptr<SharedEchoSocket> raw;
    std::unique_ptr<SharedEchoSocket> raw6;
};

IcmpEchoProbe::IcmpEchoProbe(std::chrono::milliseconds timeout)
    : system_(std::make_shared<System>()), timeout_(timeout) {
    // net.ipv4.ping_group_range admits a group to ICMPv6 datagram sockets as well; a kernel
    // without IPv6 has neither kind.
    system_->ipv6_socket_type = openable_socket_type(AF_INET6, IPPROTO_ICMPV6);
    if (system_->ipv6_socket_type < 0) {
        ipv6_unavailable_reason_ =
            std::string("ICMPv6 echo is not available: ") + std::strerror(errno) + ".";
    }
    system_->socket_type = openable_socket_type(AF_INET, IPPROTO_ICMP);
    if (system_->socket_type < 0) {
        unavailable_reason_ = std::string("ICMP echo is not available: ") + std::strerror(errno) +
                              ". Allow this group in net.ipv4.ping_group_range, or run with "
                              "CAP_NET_RAW.";
    }
    if (system_->socket_type == SOCK_RAW) {
        system_->raw = std::make_unique<SharedEchoSocket>(EchoFamily::Ipv4);
    }
    if (system_->ipv6_socket_type == SOCK_RAW) {
        system_->raw6 = std::make_unique<SharedEchoSocket>(EchoFamily::Ipv6);
    }
}

IcmpEchoProbe::~IcmpEchoProbe() = default;

ProbeResult IcmpEchoProbe::measure(const std::string& address) const {
    EchoTag tag = next_tag();
    if (std::optional<Ipv6Address> ipv6 = parse_ipv6(address)) {
        if (system_->ipv6_socket_type < 0) {
            return std::nullopt;
        }
        sockaddr_in6 target{};
        target.sin6_family = AF_INET6;
        std::memcpy(target.sin6_addr.s6_addr, ipv6->data(), ipv6->size());
        const auto* to = reinterpret_cast<const sockaddr*>(&target);
        if (system_->raw6) {
            return system_->raw6->exchange(to, sizeof target, echo6_request(tag), tag, timeout_);
        }
        return exchange(AF_INET6, IPPROTO_ICMPV6, to, sizeof target, echo6_request(tag), timeout_,
                        [&](std::span<const std::uint8_t> packet) {
                            return is_echo6_reply_to(packet, EchoSocket::Datagram, tag);
                        });
    }
    if (system_->socket_type < 0) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> ip = resolve_ipv4(address);
    if (!ip) {
        return std::nullopt;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = *ip;
    const auto* to = reinterpret_cast<const sockaddr*>(&target);
    if (system_->raw) {
        return system_->raw->exchange(to, sizeof target, echo_request(tag), tag, timeout_);
    }
    return exchange(AF_INET, IPPROTO_ICMP, to, sizeof target, echo_request(tag), timeout_,
                    [&](std::span<const std::uint8_t> packet) {
                        return is_reply_to(packet, EchoSocket::Datagram, tag);
                    });
}

// A thread per sample, each with its own wait: starting a thread is cheap on Linux.
void IcmpEchoProbe::start_all(std::span<const std::string> addresses, const Sampling& sampling,
                              SampleSettled settled) const {
    Probe::start_all(addresses, sampling, std::move(settled));
}

}  // namespace quorvi
