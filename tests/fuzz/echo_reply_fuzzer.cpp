// Random packets through the echo reply check of both socket kinds and the raw reply key: no
// crash, no sanitizer finding, and a packet accepted for a tag must carry that tag's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "latency/echo_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvi;
    const EchoTag tag{0x1234, 0x0042, {1, 2, 3, 4, 5, 6, 7, 8}};
    std::span<const std::uint8_t> packet(data, size);
    if (is_reply_to(packet, EchoSocket::Datagram, tag) &&
        (size < kEchoPacketSize || data[0] != 0 || data[6] != 0x00 || data[7] != 0x42)) {
        std::abort();
    }
    if (is_reply_to(packet, EchoSocket::Raw, tag)) {
        std::size_t header = static_cast<std::size_t>(data[0] & 0x0F) * 4;
        if (size < header + kEchoPacketSize || data[header] != 0 || data[header + 4] != 0x12 ||
            data[header + 5] != 0x34) {
            std::abort();
        }
    }
    // A reply's key is the identifier and sequence number it carries.
    if (std::optional<std::uint32_t> key = raw_echo_reply_key(packet, EchoFamily::Ipv4)) {
        std::size_t header = static_cast<std::size_t>(data[0] & 0x0F) * 4;
        if (size < header + kEchoPacketSize || data[header] != 0 ||
            *key != (std::uint32_t{data[header + 4]} << 24 | std::uint32_t{data[header + 5]} << 16 |
                     std::uint32_t{data[header + 6]} << 8 | data[header + 7])) {
            std::abort();
        }
    }
    if (std::optional<std::uint32_t> key = raw_echo_reply_key(packet, EchoFamily::Ipv6)) {
        if (size < kEchoPacketSize || data[0] != 129 ||
            *key != (std::uint32_t{data[4]} << 24 | std::uint32_t{data[5]} << 16 |
                     std::uint32_t{data[6]} << 8 | data[7])) {
            std::abort();
        }
    }
    return 0;
}
