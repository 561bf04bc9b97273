#pragma once
// ICMP and ICMPv6 echo requests and the replies that answer them, as bytes on the wire. Raw sockets
// hand the program every ICMP packet that reaches the host, so replies are read as untrusted input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quorvi {

inline constexpr std::size_t kEchoTokenSize = 8;
inline constexpr std::size_t kEchoPacketSize = 8 + kEchoTokenSize;

// What makes one request's reply recognisable: identifier, sequence number and a payload token.
struct EchoTag {
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
    std::array<std::uint8_t, kEchoTokenSize> token{};
};

// An IPv4 raw socket's packets start with the IP header; an ICMPv6 raw socket's with the message.
enum class EchoFamily { Ipv4, Ipv6 };

enum class EchoSocket {
    Datagram,  // replies arrive without the IP header, the identifier set by the kernel
    Raw,       // every reply of the host arrives; ICMP with the IPv4 header, ICMPv6 without
};

// An echo request (type 8) carrying the tag, checksum included.
std::array<std::uint8_t, kEchoPacketSize> echo_request(const EchoTag& tag);

// True only for an echo reply (type 0) that carries the tag; error answers and other hosts'
// replies are not answers.
bool is_reply_to(std::span<const std::uint8_t> packet, EchoSocket socket, const EchoTag& tag);

// An ICMPv6 echo request (type 128) carrying the tag. Its checksum covers the IPv6 addresses,
// which only the kernel knows for sure: it fills it in on every ICMPv6 socket, so it stays zero.
std::array<std::uint8_t, kEchoPacketSize> echo6_request(const EchoTag& tag);

// True only for an ICMPv6 echo reply (type 129) that carries the tag.
bool is_echo6_reply_to(std::span<const std::uint8_t> packet, EchoSocket socket, const EchoTag& tag);

// A tag's identifier and sequence number as one number: which request a reply claims to answer.
constexpr std::uint32_t echo_key(const EchoTag& tag) {
    return std::uint32_t{tag.identifier} << 16 | tag.sequence;
}

// What a datagram socket's reply claims to answer: the sequence number alone, since the kernel
// sets the identifier of every request of the socket.
constexpr std::uint32_t datagram_echo_key(const EchoTag& tag) {
    return tag.sequence;
}

// The datagram_echo_key of the echo reply a datagram socket of `family` received, nullopt for
// any other packet.
std::optional<std::uint32_t> datagram_echo_reply_key(std::span<const std::uint8_t> packet,
                                                     EchoFamily family);

// The echo_key of the echo reply a raw socket of `family` received, nullopt for any other
// packet. Only is_reply_to or is_echo6_reply_to says whether it really answers that request.
std::optional<std::uint32_t> raw_echo_reply_key(std::span<const std::uint8_t> packet,
                                                EchoFamily family);

}  // namespace quorvi
