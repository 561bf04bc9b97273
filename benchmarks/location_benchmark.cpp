// Location lookups on the real country database, opened once as the address list keeps it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "groups/location_column.h"
#include "iplocation/database_builder.h"
#include "iplocation/location_database.h"
#include "support/file_io.h"

namespace quorvi {
namespace {

// Built once from Debian's data into the temporary folder.
const std::filesystem::path& real_database() {
    static const std::filesystem::path path = [] {
        std::filesystem::path file =
            std::filesystem::temp_directory_path() / "quorvi-benchmark-quorvi_IP.dat";
        std::string geoip = read_file_bytes(path_from_utf8(kDebianGeoipPath)).value_or("");
        std::string iso_codes = read_file_bytes(path_from_utf8(kDebianIsoCodesPath)).value_or("");
        std::string bytes =
            write_location_database(build_country_ranges(geoip, iso_codes).ranges).value_or("");
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

std::vector<std::string> random_addresses(std::size_t count) {
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> octet(0, 255);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < count; ++i) {
        addresses.push_back(std::to_string(octet(random)) + "." + std::to_string(octet(random)) +
                            "." + std::to_string(octet(random)) + "." +
                            std::to_string(octet(random)));
    }
    return addresses;
}

// Addresses are dotted, so no name resolution happens.
std::string no_resolver(const std::string&) {
    return {};
}

void BM_LookupOneAddress(benchmark::State& state) {
    std::unique_ptr<LocationDatabase> database =
        LocationDatabase::open(real_database(), no_resolver);
    if (!database) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    std::vector<std::string> addresses = random_addresses(4096);
    std::size_t next = 0;
    for (auto _ : state) {
        std::string location = database->location(addresses[next++ % addresses.size()]);
        benchmark::DoNotOptimize(location);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupOneAddress);

// The location column of every row of an entry with 1,000 addresses, in English, from opening
// the database on.
void BM_FillThousandRows(benchmark::State& state) {
    std::vector<std::string> addresses = random_addresses(1000);
    for (auto _ : state) {
        std::unique_ptr<LocationDatabase> database =
            LocationDatabase::open(real_database(), no_resolver);
        if (!database) {
            state.SkipWithError("the database cannot be opened");
            return;
        }
        for (const std::string& address : addresses) {
            std::string column = location_column(database->location(address), Language::EN);
            benchmark::DoNotOptimize(column);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(addresses.size()));
}
BENCHMARK(BM_FillThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvi
