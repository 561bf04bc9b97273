// Echo requests through an ICMP datagram socket when net.ipv4.ping_group_range admits the
// process's group, else through a raw socket (root or CAP_NET_RAW).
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
#include "latency/echo_reply_filter_posix.h"
#include "latency/icmp_echo_probe.h"
#include "support/file_descriptor_posix.h"
#include "support/ipv4_address.h"

namespace quorvi {

namespace {

using Clock = std::chrono::steady_clock;

// Raw sockets see every echo reply of the host, so each probe of the process needs its own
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

}  // namespace

struct IcmpEchoProbe::System {
    int socket_type = -1;  // SOCK_DGRAM or SOCK_RAW; -1 when neither can be opened
};

IcmpEchoProbe::IcmpEchoProbe(std::chrono::milliseconds timeout)
    : system_(std::make_shared<System>()), timeout_(timeout) {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        if (FileDescriptor(socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP))) {
            system_->socket_type = type;
            return;
        }
    }
    unavailable_reason_ = std::string("ICMP echo is not available: ") + std::strerror(errno) +
                          ". Allow this group in net.ipv4.ping_group_range, or run with "
                          "CAP_NET_RAW.";
}

IcmpEchoProbe::~IcmpEchoProbe() = default;

ProbeResult IcmpEchoProbe::measure(const std::string& address) const {
    if (system_->socket_type < 0) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> ip = resolve_ipv4(address);
    if (!ip) {
        return std::nullopt;
    }
    FileDescriptor echo_socket(socket(AF_INET, system_->socket_type | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (!echo_socket) {
        return std::nullopt;
    }
    EchoTag tag = next_tag();
    std::array<std::uint8_t, kEchoPacketSize> request = echo_request(tag);
    EchoSocket kind = system_->socket_type == SOCK_RAW ? EchoSocket::Raw : EchoSocket::Datagram;
    if (kind == EchoSocket::Raw) {
        admit_only_reply_to(echo_socket.get(), tag);
    }
    if (kind == EchoSocket::Raw) {
        admit_only_reply_to(echo_socket.get(), tag);
    }

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = *ip;

    Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + timeout_;
    if (sendto(echo_socket.get(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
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
        if (is_reply_to(std::span(packet.data(), static_cast<std::size_t>(size)), kind, tag)) {
            return milliseconds_of(received - start);
        }
    }
}

// A thread per sample, each with its own socket and wait: starting a thread is cheap on Linux.
void IcmpEchoProbe::start_all(std::span<const std::string> addresses, const Sampling& sampling,
                              SampleSettled settled) const {
    Probe::start_all(addresses, sampling, std::move(settled));
}

}  // namespace quorvi
