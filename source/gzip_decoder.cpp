#include "source/gzip_decoder.h"

#include <zlib.h>

#include <algorithm>

namespace quorvi {

namespace {

constexpr std::size_t kStep = 8192;
constexpr int kGzipFraming = 16 + MAX_WBITS;  // a gzip header and trailer, not a zlib one

}  // namespace

std::string gzip_decode(std::string_view encoded) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipFraming) != Z_OK) {
        return {};
    }
    std::string decoded;
    unsigned char output[kStep];
    std::size_t offset = 0;
    int outcome = Z_OK;
    // Feed and drain at most one step at a time; a cut or damaged stream keeps what came out.
    while (outcome == Z_OK) {
        if (stream.avail_in == 0) {
            if (offset == encoded.size()) {
                break;
            }
            std::size_t chunk = std::min(kStep, encoded.size() - offset);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(encoded.data() + offset));
            stream.avail_in = static_cast<uInt>(chunk);
            offset += chunk;
        }
        stream.next_out = output;
        stream.avail_out = static_cast<uInt>(kStep);
        outcome = inflate(&stream, Z_NO_FLUSH);
        decoded.append(reinterpret_cast<const char*>(output), kStep - stream.avail_out);
        if (outcome == Z_BUF_ERROR && stream.avail_in == 0) {
            outcome = Z_OK;  // zlib wants more input: fetch the next step
        }
    }
    inflateEnd(&stream);
    return decoded;
}

}  // namespace quorvi
