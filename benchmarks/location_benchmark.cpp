// Location lookups on the real country databases, opened once as the address list keeps them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "groups/location_column.h"
#include "iplocation/database_builder.h"
#include "iplocation/ipv6_database_builder.h"
#include "iplocation/ipv6_number.h"
#include "iplocation/location_database.h"
#include "support/file_io.h"

namespace quorvi {
namespace {

// Failures to open or write the file are not reported; the benchmarks only learn of them when
// opening the database gives nothing.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Both databases built once from Debian's data into a folder of this run's own, the IPv6 one
// beside the IPv4 one where opening looks for it; the folder goes when the program ends.
class RealDatabases {
  public:
    RealDatabases()
        : folder_(std::filesystem::temp_directory_path() /
                  ("quorvi-benchmark-" + std::to_string(getpid()))) {
        // create_directories without an error code throws filesystem_error when the folder cannot
        // be made, so nothing below runs without a folder.
        std::filesystem::create_directories(folder_);
        // A source file that cannot be read becomes empty text instead of stopping the run; what
        // the builders make of empty input is what gets written.
        std::string geoip = read_file_bytes(path_from_utf8(kDebianGeoipPath)).value_or("");
        std::string geoip6 = read_file_bytes(path_from_utf8(kDebianGeoip6Path)).value_or("");
        std::string iso_codes = read_file_bytes(path_from_utf8(kDebianIsoCodesPath)).value_or("");
        // value_or("") writes an empty file when the ranges cannot be turned into a database, so
        // the problem shows only when the file is opened.
        write_bytes(
            folder_ / kLocationDatabaseFileName,
            write_location_database(build_country_ranges(geoip, iso_codes).ranges).value_or(""));
        write_bytes(
            folder_ / kIpv6LocationDatabaseFileName,
            write_ipv6_location_database(build_ipv6_country_ranges(geoip6, iso_codes).ranges)
                .value_or(""));
    }
    // Copying is deleted so one object alone owns the folder and removes it.
    RealDatabases(const RealDatabases&) = delete;
    RealDatabases& operator=(const RealDatabases&) = delete;
    ~RealDatabases() {
        // The error_code overload keeps a failed removal from throwing out of a destructor that
        // runs at program exit.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path ipv4_database() const { return folder_ / kLocationDatabaseFileName; }

  private:
    std::filesystem::path folder_;
};

// Both statics are built on the first call, once per process and thread-safely as the language
// requires; whichever benchmark calls first pays for building the databases.
const std::filesystem::path& real_database() {
    static const RealDatabases databases;
    static const std::filesystem::path path = databases.ipv4_database();
    return path;
}

std::vector<std::string> random_addresses(std::size_t count) {
    // A fixed seed gives the same addresses on every run, so timings compare between runs.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> octet(0, 255);
    std::vector<std::string> addresses;
    // Each octet is uniform over 0 to 255, so private, reserved and unassigned addresses are drawn
    // along with public ones.
    for (std::size_t i = 0; i < count; ++i) {
        addresses.push_back(std::to_string(octet(random)) + "." + std::to_string(octet(random)) +
                            "." + std::to_string(octet(random)) + "." +
                            std::to_string(octet(random)));
    }
    return addresses;
}

// Addresses in the global unicast block 2000::/3, where the countries are, in canonical text.
std::vector<std::string> random_ipv6_addresses(std::size_t count) {
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> group(0, 0xFFFF);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < count; ++i) {
        auto next = [&] { return static_cast<std::uint16_t>(group(random)); };
        // 0x2000 | (draw & 0x1FFF) keeps the top three bits at 001: a draw of 0xFFFF gives 0x3FFF
        // and a draw of 0 gives 0x2000.
        addresses.push_back(
            format_ipv6(ipv6(static_cast<std::uint16_t>(0x2000 | (next() & 0x1FFF)), next(), next(),
                             next(), next(), next(), next(), next())));
    }
    return addresses;
}

// Addresses are written as addresses, so no name resolution happens.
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
    // next++ % addresses.size() cycles through the 4,096 addresses, so iteration 4,096 looks up
    // the first one again.
    for (auto _ : state) {
        std::optional<std::string> location =
            database->location(addresses[next++ % addresses.size()]);
        benchmark::DoNotOptimize(location);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupOneAddress);

void BM_LookupOneIpv6Address(benchmark::State& state) {
    std::unique_ptr<LocationDatabase> database =
        LocationDatabase::open(real_database(), no_resolver);
    // A sample IPv6 address that finds no location is taken to mean the IPv6 file did not load
    // although the IPv4 one did, so the lookups would time only misses.
    if (!database || database->location("2001:4860:4860::8888").value_or("").empty()) {
        state.SkipWithError("the databases cannot be opened");
        return;
    }
    std::vector<std::string> addresses = random_ipv6_addresses(4096);
    std::size_t next = 0;
    for (auto _ : state) {
        std::optional<std::string> location =
            database->location(addresses[next++ % addresses.size()]);
        benchmark::DoNotOptimize(location);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupOneIpv6Address);

// Reading and checking both files, as the programs do once at start.
void BM_OpenBothDatabases(benchmark::State& state) {
    // If this benchmark is the first to call real_database(), its first iteration also builds both
    // databases.
    for (auto _ : state) {
        std::unique_ptr<LocationDatabase> database =
            LocationDatabase::open(real_database(), no_resolver);
        benchmark::DoNotOptimize(database);
    }
}
BENCHMARK(BM_OpenBothDatabases)->Unit(benchmark::kMillisecond);

// The location column of every row of an entry with 1,000 addresses, in English, from opening
// the database on.
void BM_FillThousandRows(benchmark::State& state) {
    std::vector<std::string> addresses = random_addresses(1000);
    for (auto _ : state) {
        // Opening is inside the loop, so each iteration times the reading of both files plus 1,000
        // lookups and their formatting.
        std::unique_ptr<LocationDatabase> database =
            LocationDatabase::open(real_database(), no_resolver);
        if (!database) {
            state.SkipWithError("the database cannot be opened");
            return;
        }
        for (const std::string& address : addresses) {
            std::string column =
                location_column(database->location(address).value_or(""), Language::EN);
            benchmark::DoNotOptimize(column);
        }
    }
    // Items count rows: 50 iterations report 50,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(addresses.size()));
}
BENCHMARK(BM_FillThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvi
