/*
 * Builds ICMP echo requests for IPv4 and IPv6 that carry an EchoTag, and recognises the replies to
 * them. A request holds the type, a zero code, the checksum, the identifier and the sequence, all
 * big-endian, followed by the token from byte 8 onwards. Replies are matched on the same fields,
 * or reduced to a key so that a reader can find the waiting sample. Raw IPv4 packets arrive with
 * their IP header, which icmp_message_of strips off; the other sockets' packets begin at the ICMP
 * type.
 */
#include "latency/echo_packet.h"

#include <algorithm>

namespace quorvi {

namespace {

constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kIcmpProtocol = 1;
constexpr std::uint8_t kEcho6Request = 128;
constexpr std::uint8_t kEcho6Reply = 129;

void put_u16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

std::uint16_t get_u16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

// Adds up big-endian 16-bit words, padding an odd last byte as the high half, then folds the
// carries back in and complements the result. For example, 0x0001 plus 0xFFFE gives 0xFFFF, whose
// complement is 0x0000.
std::uint16_t internet_checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        sum += get_u16(&bytes[i]);
    }
    if (bytes.size() % 2) {
        sum += static_cast<std::uint32_t>(bytes.back() << 8);
    }
    // The loop repeats because a fold can carry again: 0x1FFFF folds to 0x10000, then to 0x0001.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum);
}

// The code byte and the checksum field stay zero; echo_request fills in the checksum afterwards.
std::array<std::uint8_t, kEchoPacketSize> tagged_request(std::uint8_t type, const EchoTag& tag) {
    std::array<std::uint8_t, kEchoPacketSize> packet{};
    packet[0] = type;
    put_u16(&packet[4], tag.identifier);
    put_u16(&packet[6], tag.sequence);
    std::copy(tag.token.begin(), tag.token.end(), packet.begin() + 8);
    return packet;
}

// The echo message itself, from its type on.
bool is_tagged_reply(std::span<const std::uint8_t> message, std::uint8_t type, EchoSocket socket,
                     const EchoTag& tag) {
    // Byte 1 is the code, which an echo reply must have set to zero.
    if (message.size() < kEchoPacketSize || message[0] != type || message[1] != 0) {
        return false;
    }
    // A datagram socket's replies carry the identifier the kernel chose, and only reach it.
    bool identified = socket == EchoSocket::Datagram || get_u16(&message[4]) == tag.identifier;
    return identified && get_u16(&message[6]) == tag.sequence &&
           std::equal(tag.token.begin(), tag.token.end(), message.begin() + 8);
}

// A raw IPv4 socket's packet without its IP header; nullopt unless it holds an ICMP message.
std::optional<std::span<const std::uint8_t>> icmp_message_of(std::span<const std::uint8_t> packet) {
    if (packet.empty() || packet[0] >> 4 != 4) {
        return std::nullopt;
    }
    // The low nibble counts 32-bit words, so 5 means 20 bytes. Anything shorter cannot be an IPv4
    // header, and byte 9 holds the protocol.
    std::size_t header_length = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
    if (header_length < 20 || header_length > packet.size() || packet[9] != kIcmpProtocol) {
        return std::nullopt;
    }
    return packet.subspan(header_length);
}

}  // namespace

std::array<std::uint8_t, kEchoPacketSize> echo_request(const EchoTag& tag) {
    std::array<std::uint8_t, kEchoPacketSize> packet = tagged_request(kEchoRequest, tag);
    // The checksum is computed while its own field is still zero, then written to bytes 2 and 3.
    put_u16(&packet[2], internet_checksum(packet));
    return packet;
}

std::array<std::uint8_t, kEchoPacketSize> echo6_request(const EchoTag& tag) {
    // No checksum is set for IPv6 here; the field is left zero.
    return tagged_request(kEcho6Request, tag);
}

bool is_echo6_reply_to(std::span<const std::uint8_t> packet, EchoSocket socket,
                       const EchoTag& tag) {
    return is_tagged_reply(packet, kEcho6Reply, socket, tag);
}

bool is_reply_to(std::span<const std::uint8_t> packet, EchoSocket socket, const EchoTag& tag) {
    if (socket == EchoSocket::Raw) {
        std::optional<std::span<const std::uint8_t>> message = icmp_message_of(packet);
        if (!message) {
            return false;
        }
        packet = *message;
    }
    return is_tagged_reply(packet, kEchoReply, socket, tag);
}

std::optional<std::uint32_t> raw_echo_reply_key(std::span<const std::uint8_t> packet,
                                                EchoFamily family) {
    std::optional<std::span<const std::uint8_t>> message =
        family == EchoFamily::Ipv4 ? icmp_message_of(packet) : packet;
    std::uint8_t reply = family == EchoFamily::Ipv4 ? kEchoReply : kEcho6Reply;
    // Only the IPv4 path can yield nullopt here; IPv6 packets are used as they stand.
    if (!message || message->size() < kEchoPacketSize || (*message)[0] != reply) {
        return std::nullopt;
    }
    // The identifier goes in the high half and the sequence in the low half: identifier 0x1234
    // with sequence 5 gives 0x12340005.
    return std::uint32_t{get_u16(&(*message)[4])} << 16 | get_u16(&(*message)[6]);
}

std::optional<std::uint32_t> datagram_echo_reply_key(std::span<const std::uint8_t> packet,
                                                     EchoFamily family) {
    std::uint8_t reply = family == EchoFamily::Ipv4 ? kEchoReply : kEcho6Reply;
    if (packet.size() < kEchoPacketSize || packet[0] != reply) {
        return std::nullopt;
    }
    // The key is the sequence alone, because on a datagram socket the kernel chooses the
    // identifier.
    return get_u16(&packet[6]);
}

}  // namespace quorvi
