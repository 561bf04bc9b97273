#pragma once
// Decoding of a gzip-encoded HTTP body.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvi {

struct GzipDecoded {
    std::string bytes;
    bool too_large = false;  // the stream decodes to more than the limit; bytes is then empty
};

// Decodes one gzip stream from the start. Stops at the end of the stream or at the first damage
// and returns everything decoded until then (nothing when nothing could be decoded). Decoding
// stops as soon as the output would pass `max_decoded_bytes`, so a small body cannot expand
// without bound.
GzipDecoded gzip_decode(std::string_view encoded, std::size_t max_decoded_bytes);

}  // namespace quorvi
