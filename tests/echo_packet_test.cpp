/*
 * Tests for building ICMP and ICMPv6 echo requests and for deciding whether a received packet
 * answers one. A raw IPv4 socket hands the reader the IPv4 header before the ICMP message, while a
 * datagram socket and both ICMPv6 kinds hand over the message alone. The helpers derive a reply
 * from the request and wrap it in a minimal IPv4 header, so each case can change one byte or cut
 * the packet and expect the match to fail. raw_echo_reply_key gives the key a raw socket's reader
 * uses to find the request a reply claims to answer.
 */
#include "latency/echo_packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace quorvi {
namespace {

// Identifier 0x1234, sequence 0x0042 and an eight-byte token, each with distinct bytes so that a
// swapped or misplaced field shows in the checks below.
const EchoTag kTag{0x1234, 0x0042, {1, 2, 3, 4, 5, 6, 7, 8}};

// The request turned into its reply the way a host answers: type 0, the rest echoed.
std::vector<std::uint8_t> reply_to(const EchoTag& tag) {
    auto request = echo_request(tag);
    std::vector<std::uint8_t> reply(request.begin(), request.end());
    // Only the type byte changes, so the checksum stays the request's; these replies still match,
    // so the matcher is expected not to verify it.
    reply[0] = 0;
    return reply;
}

// words is the header length in 32-bit words: 5 gives the minimal 20 bytes, and 6 gives 24 with
// four zero option bytes; the high nibble 4 of the first byte is the IP version, so 5 words gives
// 0x45.
std::vector<std::uint8_t> with_ip_header(std::vector<std::uint8_t> icmp, std::size_t words = 5) {
    std::vector<std::uint8_t> packet(words * 4 + icmp.size(), 0);
    packet[0] = static_cast<std::uint8_t>(0x40 | words);
    packet[9] = 1;  // ICMP
    std::copy(icmp.begin(), icmp.end(), packet.begin() + static_cast<std::ptrdiff_t>(words * 4));
    return packet;
}

TEST(EchoPacket, RequestLayoutAndChecksum) {
    auto request = echo_request(kTag);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(request[4], 0x12);
    EXPECT_EQ(request[5], 0x34);
    EXPECT_EQ(request[6], 0x00);
    EXPECT_EQ(request[7], 0x42);
    // The ones' complement sum over a packet with a correct checksum is 0xFFFF.
    std::uint32_t sum = 0;
    // Sums the packet as big-endian 16-bit words, which needs an even length; the request's
    // sixteen bytes make eight words.
    for (std::size_t i = 0; i < request.size(); i += 2) {
        sum += static_cast<std::uint32_t>(request[i] << 8 | request[i + 1]);
    }
    // Folds carries back into the low 16 bits, for example 0x1FFFE becomes 0xFFFF.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    EXPECT_EQ(sum, 0xFFFFu);
}

TEST(EchoPacket, OnlyTheMatchingReplyAnswers) {
    EXPECT_TRUE(is_reply_to(reply_to(kTag), EchoSocket::Datagram, kTag));
    EXPECT_TRUE(is_reply_to(with_ip_header(reply_to(kTag)), EchoSocket::Raw, kTag));
    EXPECT_TRUE(is_reply_to(with_ip_header(reply_to(kTag), 6), EchoSocket::Raw, kTag))
        << "IP options are skipped";

    EchoTag other_identifier = kTag;
    other_identifier.identifier = 0x9999;
    EXPECT_FALSE(is_reply_to(with_ip_header(reply_to(other_identifier)), EchoSocket::Raw, kTag));
    // The identifier is not compared for a datagram socket, since the kernel chooses it and
    // rewrites what was sent.
    EXPECT_TRUE(is_reply_to(reply_to(other_identifier), EchoSocket::Datagram, kTag))
        << "the kernel sets a datagram socket's identifier";

    struct Change {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // Offsets are in the ICMP message: 0 is the type, 1 the code, 7 the sequence's low byte and 15
    // the token's last byte.
    for (const Change& change :
         {Change{"echo request, not reply", 0, 8}, Change{"destination unreachable", 0, 3},
          Change{"nonzero code", 1, 1}, Change{"other sequence", 7, 0x43},
          Change{"other token", 15, 9}}) {
        std::vector<std::uint8_t> reply = reply_to(kTag);
        reply[change.offset] = change.value;
        EXPECT_FALSE(is_reply_to(reply, EchoSocket::Datagram, kTag)) << change.what;
        EXPECT_FALSE(is_reply_to(with_ip_header(reply), EchoSocket::Raw, kTag)) << change.what;
    }

    std::vector<std::uint8_t> not_icmp = with_ip_header(reply_to(kTag));
    not_icmp[9] = 6;
    EXPECT_FALSE(is_reply_to(not_icmp, EchoSocket::Raw, kTag));
    std::vector<std::uint8_t> ipv6 = with_ip_header(reply_to(kTag));
    // Version 6 with a header length of 5, so only the version nibble is wrong.
    ipv6[0] = 0x65;
    EXPECT_FALSE(is_reply_to(ipv6, EchoSocket::Raw, kTag));
    std::vector<std::uint8_t> short_header = with_ip_header(reply_to(kTag));
    // A header length of 4 words, 16 bytes, is below the minimum of 20.
    short_header[0] = 0x44;
    EXPECT_FALSE(is_reply_to(short_header, EchoSocket::Raw, kTag));
    std::vector<std::uint8_t> long_header = with_ip_header(reply_to(kTag));
    // A header length of 15 words is 60 bytes, but the whole packet is only 36.
    long_header[0] = 0x4F;
    EXPECT_FALSE(is_reply_to(long_header, EchoSocket::Raw, kTag)) << "header past the packet";
}

TEST(EchoPacket, TruncatedAtEveryLength) {
    for (EchoSocket socket : {EchoSocket::Datagram, EchoSocket::Raw}) {
        std::vector<std::uint8_t> whole =
            socket == EchoSocket::Raw ? with_ip_header(reply_to(kTag)) : reply_to(kTag);
        ASSERT_TRUE(is_reply_to(whole, socket, kTag));
        // Every prefix shorter than the whole packet, the empty one included, must be rejected.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + length);
            EXPECT_FALSE(is_reply_to(cut, socket, kTag)) << length;
        }
    }
}

// ICMPv6 sockets of both kinds hand over the message without its IPv6 header; the kernel fills in
// the checksum, which covers the addresses.
TEST(EchoPacket, Icmpv6RequestAndReply) {
    // Type 128 is an ICMPv6 echo request; the checksum bytes stay zero because the kernel fills
    // them.
    auto request = echo6_request(kTag);
    EXPECT_EQ(
        std::vector<std::uint8_t>(request.begin(), request.end()),
        (std::vector<std::uint8_t>{128, 0, 0, 0, 0x12, 0x34, 0x00, 0x42, 1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<std::uint8_t> reply(request.begin(), request.end());
    // 129 is the ICMPv6 echo reply type.
    reply[0] = 129;
    reply[2] = 0xAB;  // whatever checksum the answering host computed
    for (EchoSocket socket : {EchoSocket::Datagram, EchoSocket::Raw}) {
        EXPECT_TRUE(is_echo6_reply_to(reply, socket, kTag));
        EXPECT_FALSE(is_reply_to(reply, socket, kTag)) << "not an ICMP echo reply";
        for (std::size_t length = 0; length < reply.size(); ++length) {
            EXPECT_FALSE(is_echo6_reply_to(std::span(reply.data(), length), socket, kTag))
                << length;
        }
    }
    EXPECT_FALSE(is_echo6_reply_to(reply_to(kTag), EchoSocket::Datagram, kTag))
        << "an ICMP echo reply is not an ICMPv6 one";

    struct Change {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    for (const Change& change :
         {Change{"echo request, not reply", 0, 128}, Change{"destination unreachable", 0, 1},
          Change{"neighbour advertisement", 0, 136}, Change{"nonzero code", 1, 1},
          Change{"other identifier", 5, 0x35}, Change{"other sequence", 7, 0x43},
          Change{"other token", 15, 9}}) {
        std::vector<std::uint8_t> changed = reply;
        changed[change.offset] = change.value;
        EXPECT_FALSE(is_echo6_reply_to(changed, EchoSocket::Raw, kTag)) << change.what;
        // A datagram socket still matches when only the identifier byte at offset 5 differs, and
        // fails on every other change.
        EXPECT_EQ(is_echo6_reply_to(changed, EchoSocket::Datagram, kTag), change.offset == 5)
            << change.what << ": the kernel sets a datagram socket's identifier";
    }
}

// A raw socket's reader finds the request a reply claims to answer by its key; anything but an
// echo reply of the socket's family has none.
TEST(EchoPacket, RawReplyKeys) {
    auto ipv6_reply = echo6_request(kTag);
    ipv6_reply[0] = 129;
    std::vector<std::uint8_t> ipv4_reply = with_ip_header(reply_to(kTag));
    // The identifier fills the high 16 bits and the sequence the low 16: 0x1234 << 16 | 0x0042.
    EXPECT_EQ(echo_key(kTag), 0x12340042u);
    EXPECT_EQ(raw_echo_reply_key(ipv4_reply, EchoFamily::Ipv4), echo_key(kTag));
    EXPECT_EQ(raw_echo_reply_key(with_ip_header(reply_to(kTag), 6), EchoFamily::Ipv4),
              echo_key(kTag));
    EXPECT_EQ(raw_echo_reply_key(ipv6_reply, EchoFamily::Ipv6), echo_key(kTag));

    std::vector<std::uint8_t> request = with_ip_header(reply_to(kTag));
    // Byte 20 is the first ICMP byte after a 20-byte header; 8 turns the reply back into a
    // request.
    request[20] = 8;
    auto ipv6_request = echo6_request(kTag);
    for (auto [what, packet, family] :
         {std::tuple{"ICMP echo request", std::span<const std::uint8_t>(request), EchoFamily::Ipv4},
          std::tuple{"ICMPv6 echo request", std::span<const std::uint8_t>(ipv6_request),
                     EchoFamily::Ipv6},
          std::tuple{"ICMPv6 reply read as ICMP", std::span<const std::uint8_t>(ipv6_reply),
                     EchoFamily::Ipv4},
          std::tuple{"ICMP reply read as ICMPv6", std::span<const std::uint8_t>(ipv4_reply),
                     EchoFamily::Ipv6},
          std::tuple{"cut short", std::span<const std::uint8_t>(ipv4_reply).first(35),
                     EchoFamily::Ipv4}}) {
        EXPECT_EQ(raw_echo_reply_key(packet, family), std::nullopt) << what;
    }
}

}  // namespace
}  // namespace quorvi
