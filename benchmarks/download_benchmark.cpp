// Cost of turning a received catalogue body into program text: gzip decoding and the UTF-8
// check, on a body of about 1 MB of mixed ASCII and Chinese lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "source/body_text.h"
#include "source/catalogue_size_limit.h"
#include "source/gzip_decoder.h"
#include "tests/gzip_encoded.h"

namespace {

std::string catalogue_like_body() {
    std::string body;
    for (int n = 0; body.size() < (1u << 20); ++n) {
        body += std::to_string(n) + "=Example CDN|示例下载加速|203.0.113.10,198.51.100.20|cdn." +
                std::to_string(n) + ".example|Tips|提示。|80\r\n";
    }
    return body;
}

void BM_GzipDecode(benchmark::State& state) {
    const std::string plain = catalogue_like_body();
    const std::string encoded = quorvi::gzip_encoded(plain);
    for (auto _ : state) {
        quorvi::GzipDecoded decoded = quorvi::gzip_decode(encoded, quorvi::kMaxCatalogueBytes);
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
