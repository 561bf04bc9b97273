/*
 * Checks read_server_opening, which sorts a server's first bytes into Incomplete while a record
 * header or alert is still short, Handshake, Alert with its code, or NotTls for text answers and
 * headers a server would not open with.
 */
#include "identity/tls_server_opening.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvi {
namespace {

using Kind = ServerOpening::Kind;
using namespace std::string_literals;

TEST(TlsServerOpening, TellsTlsFromOtherBytesByTheRecordHeader) {
    struct Case {
        std::string received;
        Kind kind;
        int alert;
    };
    // An Alert needs its whole record: one byte short is Incomplete, and bytes after it, as in the
    // alert 40 case, do not change the reading.
    const Case cases[] = {
        {"", Kind::Incomplete, 0},
        {"\x16"s, Kind::Incomplete, 0},
        {"\x16\x03\x03\x00"s, Kind::Incomplete, 0},
        {"\x16\x03\x03\x00\x7a"s, Kind::Handshake, 0},
        {"\x16\x03\x01\x40\x00\x02"s, Kind::Handshake, 0},  // the longest plain record
        {"\x15\x03\x03\x00\x02\x02"s, Kind::Incomplete, 0},
        {"\x15\x03\x03\x00\x02\x02\x70"s, Kind::Alert, 112},
        {"\x15\x03\x01\x00\x02\x02\x28\x16"s, Kind::Alert, 40},
        // Plain text answers, known from their first byte.
        {"H", Kind::NotTls, 0},
        {"HTTP/1.1 400 Bad Request\r\n\r\n", Kind::NotTls, 0},
        {"SSH-2.0-server\r\n", Kind::NotTls, 0},
        {"\x00"s, Kind::NotTls, 0},
        // Record types and headers no server opens with.
        {"\x17\x03\x03\x00\x20"s, Kind::NotTls, 0},
        {"\x16\x02"s, Kind::NotTls, 0},
        {"\x16\x03\x05"s, Kind::NotTls, 0},
        {"\x16\x03\x03\x00\x00"s, Kind::NotTls, 0},
        {"\x16\x03\x03\x48\x01"s, Kind::NotTls, 0},
        {"\x15\x03\x03\x00\x03\x02\x70\x00"s, Kind::NotTls, 0},
    };
    for (const Case& c : cases) {
        // The trace prints the bytes escaped, so cases that are not printable can still be told
        // apart.
        SCOPED_TRACE(testing::PrintToString(c.received));
        const ServerOpening opening = read_server_opening(c.received);
        EXPECT_EQ(opening.kind, c.kind);
        EXPECT_EQ(opening.alert, c.alert);
    }
}

}  // namespace
}  // namespace quorvi
