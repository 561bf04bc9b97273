#include "source/gzip_decoder.h"

#include <zlib.h>

#include <algorithm>

namespace quorvi {

namespace {

constexpr std::size_t kStep = 8192;
constexpr int kGzipFraming = 16 + MAX_WBITS;  // a gzip header and trailer, not a zlib one

}  // namespace

GzipDecoded gzip_decode(std::string_view encoded, std::size_t max_decoded_bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipFraming) != Z_OK) {
        return {};
    }
    GzipDecoded result;
    std::string& decoded = result.bytes;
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
        std::size_t produced = kStep - stream.avail_out;
        if (produced > max_decoded_bytes - decoded.size()) {
            result = {{}, true};
            break;
        }
        decoded.append(reinterpret_cast<const char*>(output), produced);
        if (outcome == Z_BUF_ERROR && stream.avail_in == 0) {
            outcome = Z_OK;  // zlib wants more input: fetch the next step
        }
    }
    inflateEnd(&stream);
    return result;
}

}  // namespace quorvi
