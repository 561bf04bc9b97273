// Cost of turning a received catalogue body into program text: gzip decoding and the UTF-8
// check, on a body of about 1 MB of mixed ASCII and Chinese lines.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "source/body_text.h"
#include "source/gzip_decoder.h"

namespace {

std::string catalogue_like_body() {
    std::string body;
    for (int n = 0; body.size() < (1u << 20); ++n) {
        body += std::to_string(n) + "=Example CDN|示例下载加速|203.0.113.10,198.51.100.20|cdn." +
                std::to_string(n) + ".example|Tips|提示。|80\r\n";
    }
    return body;
}

std::string gzip_encoded(const std::string& plain) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string encoded(deflateBound(&stream, plain.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(encoded.data());
    stream.avail_out = static_cast<uInt>(encoded.size());
    deflate(&stream, Z_FINISH);
    encoded.resize(stream.total_out);
    deflateEnd(&stream);
    return encoded;
}

void BM_GzipDecode(benchmark::State& state) {
    const std::string plain = catalogue_like_body();
    const std::string encoded = gzip_encoded(plain);
    for (auto _ : state) {
        std::string decoded = quorvi::gzip_decode(encoded);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_GzipDecode)->Unit(benchmark::kMillisecond);

void BM_TextFromBody(benchmark::State& state) {
    const std::string body = catalogue_like_body();
    for (auto _ : state) {
        std::string text = quorvi::text_from_body(body);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_TextFromBody)->Unit(benchmark::kMillisecond);

}  // namespace
