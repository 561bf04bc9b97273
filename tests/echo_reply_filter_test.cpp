// The filter that keeps a raw echo socket's queue for echo replies. Raw sockets need root or
// CAP_NET_RAW; elsewhere the test skips.
#ifndef _WIN32
#include "latency/echo_reply_filter_posix.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>

#include "support/file_descriptor_posix.h"

namespace quorvi {
namespace {

struct Family {
    const char* name;
    int domain;
    int protocol;
    EchoFamily filter;
};

void send_echo(int from, const Family& family, const EchoTag& tag) {
    sockaddr_storage loopback{};
    socklen_t size = 0;
    std::array<std::uint8_t, kEchoPacketSize> request{};
    if (family.domain == AF_INET) {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&loopback);
        ipv4->sin_family = AF_INET;
        ipv4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        size = sizeof *ipv4;
        request = echo_request(tag);
    } else {
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&loopback);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_addr = in6addr_loopback;
        size = sizeof *ipv6;
        request = echo6_request(tag);
    }
    ASSERT_EQ(sendto(from, request.data(), request.size(), 0,
                     reinterpret_cast<const sockaddr*>(&loopback), size),
              static_cast<ssize_t>(request.size()));
}

// Thousands of echoes reach the host before the filter is attached, and nobody reads the queue
// meanwhile, as when a thousand probe threads wait for the processor. Of an echo afterwards, the
// request the loopback interface delivers is kept out: only its reply is queued.
TEST(EchoReplyFilter, OnlyEchoRepliesAreQueued) {
    for (const Family& family : {Family{"ICMP", AF_INET, IPPROTO_ICMP, EchoFamily::Ipv4},
                                 Family{"ICMPv6", AF_INET6, IPPROTO_ICMPV6, EchoFamily::Ipv6}}) {
        SCOPED_TRACE(family.name);
        FileDescriptor waiting(socket(family.domain, SOCK_RAW | SOCK_CLOEXEC, family.protocol));
        FileDescriptor others(socket(family.domain, SOCK_RAW | SOCK_CLOEXEC, family.protocol));
        if (!waiting || !others) {
            GTEST_SKIP() << "raw ICMP sockets need root or CAP_NET_RAW";
        }
        EchoTag awaited{0x5151, 0x0777, {1, 2, 3, 4, 5, 6, 7, 8}};
        for (std::uint16_t sequence = 0; sequence < 1500; ++sequence) {
            EchoTag other = awaited;
            other.sequence = static_cast<std::uint16_t>(awaited.sequence + 1 + sequence);
            send_echo(others.get(), family, other);
        }
        ASSERT_TRUE(admit_only_echo_replies(waiting.get(), family.filter));
        send_echo(others.get(), family, awaited);

        std::array<std::uint8_t, 1500> packet{};
        pollfd entry{waiting.get(), POLLIN, 0};
        ASSERT_EQ(poll(&entry, 1, 2000), 1);
        ssize_t size = recv(waiting.get(), packet.data(), packet.size(), 0);
        ASSERT_GT(size, 0);
        std::span<const std::uint8_t> reply(packet.data(), static_cast<std::size_t>(size));
        EXPECT_TRUE(family.domain == AF_INET ? is_reply_to(reply, EchoSocket::Raw, awaited)
                                             : is_echo6_reply_to(reply, EchoSocket::Raw, awaited));
        EXPECT_EQ(raw_echo_reply_key(reply, family.filter), echo_key(awaited));
        EXPECT_EQ(poll(&entry, 1, 100), 0) << "more than the reply was queued";
    }
}

}  // namespace
}  // namespace quorvi
#endif
