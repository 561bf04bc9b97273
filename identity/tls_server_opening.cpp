#include "identity/tls_server_opening.h"

#include <cstddef>

namespace quorvi {

namespace {

constexpr std::uint8_t kAlertRecord = 21;
constexpr std::uint8_t kHandshakeRecord = 22;
constexpr std::size_t kHeaderSize = 5;
// A record's body is at most 2^14 bytes, plus what compression and a cipher may add.
constexpr std::size_t kLongestRecord = 16384 + 2048;

std::uint8_t byte_at(std::string_view bytes, std::size_t index) {
    return static_cast<std::uint8_t>(bytes[index]);
}

}  // namespace

ServerOpening read_server_opening(std::string_view received) {
    using Kind = ServerOpening::Kind;
    // Each byte of the header is judged as soon as it is there: a plain text answer is known for
    // what it is from its first byte, whatever follows.
    if (received.empty()) {
        return {};
    }
    const std::uint8_t type = byte_at(received, 0);
    if (type != kAlertRecord && type != kHandshakeRecord) {
        return {Kind::NotTls};
    }
    // The record's protocol version: 3.0 to 3.4 in every TLS version and in SSL 3.
    if (received.size() >= 2 && byte_at(received, 1) != 3) {
        return {Kind::NotTls};
    }
    if (received.size() >= 3 && byte_at(received, 2) > 4) {
        return {Kind::NotTls};
    }
    if (received.size() < kHeaderSize) {
        return {};
    }
    const std::size_t length =
        static_cast<std::size_t>(byte_at(received, 3)) << 8 | byte_at(received, 4);
    if (type == kHandshakeRecord) {
        if (length == 0 || length > kLongestRecord) {
            return {Kind::NotTls};
        }
        return {Kind::Handshake};
    }
    // An alert in the clear is two bytes: its level and its description.
    if (length != 2) {
        return {Kind::NotTls};
    }
    if (received.size() < kHeaderSize + 2) {
        return {};
    }
    return {Kind::Alert, byte_at(received, kHeaderSize + 1)};
}

}  // namespace quorvi
