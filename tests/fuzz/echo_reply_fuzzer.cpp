// Random packets through the echo reply check of both socket kinds: no crash, no sanitizer
// finding, and a packet accepted for a tag must carry that tag's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    return 0;
}
