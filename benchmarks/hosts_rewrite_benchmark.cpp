// The hosts rewrite on ad-blocking hosts files of the size people really have.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts/hosts_rewrite.h"
#include "support/ip_address.h"

namespace {

std::vector<std::string> twenty_domains() {
    std::vector<std::string> domains;
    for (int i = 0; i < 20; ++i) {
        domains.push_back("host" + std::to_string(i * 997) + ".service.example.com");
    }
    return domains;
}

// `lines` lines of about 35 bytes (150,000 lines make about 5 MB), comments sprinkled in and a
// few of the domains already pinned, as after an earlier apply.
std::string ad_blocking_hosts_file(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 36);
    for (int i = 0; i < lines; ++i) {
        if (i % 1000 == 0) {
            text += "# block list section " + std::to_string(i) + "\r\n";
        } else if (i % 10000 == 1) {
            text += "10.0.0.1 host" + std::to_string(i % 20 * 997) + ".service.example.com\r\n";
        } else {
            text += "0.0.0.0 ads" + std::to_string(i) + ".tracker-example.net\r\n";
        }
    }
    return text;
}

void BM_HostsRewrite(benchmark::State& state) {
    const std::string file = ad_blocking_hosts_file(static_cast<int>(state.range(0)));
    const std::vector<std::string> domains = twenty_domains();
    for (auto _ : state) {
        quorvi::RewriteResult result = quorvi::rewrite_hosts(
            {file, domains, *quorvi::parse_ip_address("10.0.0.7"), quorvi::RewriteMode::Apply});
        benchmark::DoNotOptimize(result.bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_HostsRewrite)
    ->Arg(37500)
    ->Arg(75000)
    ->Arg(150000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
