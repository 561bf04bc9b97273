#pragma once
// What the first bytes a server sends say before a TLS library reads them. A TLS server opens
// with a handshake record, or refuses with an alert record; anything else is not TLS. Told here,
// from the record header, because a library handed the start of an HTTP answer may take it for
// the header of a long record and wait for the rest of it until the bound.
#include <cstdint>
#include <string_view>

namespace quorvi {

struct ServerOpening {
    enum class Kind {
        Incomplete,  // too few bytes to tell yet
        Handshake,   // a handshake record: a TLS server answering
        Alert,       // an alert record: a TLS server refusing, `alert` says why
        NotTls,      // bytes no TLS server opens with
    };
    Kind kind = Kind::Incomplete;
    std::uint8_t alert = 0;  // Alert: the alert's description (40 handshake failure, 112 ...)
};

ServerOpening read_server_opening(std::string_view received);

}  // namespace quorvi
