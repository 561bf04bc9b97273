// The filter that keeps a raw echo socket's queue for its own reply. Raw sockets need root or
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

void send_echo(int from, const EchoTag& tag) {
    std::array<std::uint8_t, kEchoPacketSize> request = echo_request(tag);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(sendto(from, request.data(), request.size(), 0,
                     reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback),
              static_cast<ssize_t>(request.size()));
}

// Thousands of other echoes reach the host, before the filter is attached and after it, and
// nobody reads the queue meanwhile, as when a thousand probe threads wait for the processor: the
// first packet read is still the awaited reply, and nothing else is queued.
TEST(EchoReplyFilter, OnlyTheAwaitedReplyIsQueued) {
    FileDescriptor waiting(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
    FileDescriptor others(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (!waiting || !others) {
        GTEST_SKIP() << "raw ICMP sockets need root or CAP_NET_RAW";
    }
    EchoTag awaited{0x5151, 0x0777, {1, 2, 3, 4, 5, 6, 7, 8}};
    auto send_others = [&](std::uint16_t first) {
        for (std::uint16_t sequence = first; sequence < first + 1500; ++sequence) {
            EchoTag other = awaited;
            other.sequence = static_cast<std::uint16_t>(awaited.sequence + 1 + sequence);
            send_echo(others.get(), other);
        }
    };
    send_others(0);
    ASSERT_TRUE(admit_only_reply_to(waiting.get(), awaited));
    send_others(1500);
    EchoTag wrong_identifier = awaited;
    wrong_identifier.identifier ^= 1;
    send_echo(others.get(), wrong_identifier);
    send_echo(others.get(), awaited);

    std::array<std::uint8_t, 1500> packet{};
    pollfd entry{waiting.get(), POLLIN, 0};
    ASSERT_EQ(poll(&entry, 1, 2000), 1);
    ssize_t size = recv(waiting.get(), packet.data(), packet.size(), 0);
    ASSERT_GT(size, 0);
    EXPECT_TRUE(is_reply_to(std::span(packet.data(), static_cast<std::size_t>(size)),
                            EchoSocket::Raw, awaited));
    EXPECT_EQ(recv(waiting.get(), packet.data(), packet.size(), MSG_DONTWAIT), -1);
}

}  // namespace
}  // namespace quorvi
#endif
