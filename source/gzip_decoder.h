#pragma once
// Decoding of a gzip-encoded HTTP body.
#include <string>
#include <string_view>

namespace quorvi {

// Decodes one gzip stream from the start. Stops at the end of the stream or at the first damage
// and returns everything decoded until then (the empty text when nothing could be decoded).
std::string gzip_decode(std::string_view encoded);

}  // namespace quorvi
