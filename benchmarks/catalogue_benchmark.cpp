// A catalogue of 100,000 entries (about 11 MB, ten groups): loading it into the reader, building
// the group menu, looking an entry up, and looking up every entry line by its id.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "groups/group_entry.h"
#include "groups/group_menu.h"
#include "source/keyvalue_reader.h"
#include "tests/large_catalogue.h"

namespace {

constexpr int kEntries = 100'000;
constexpr int kGroups = 10;

const std::string& catalogue_text() {
    static const std::string text = quorvi::large_catalogue(kEntries, kGroups);
    return text;
}

const quorvi::KeyValueReader& loaded_catalogue() {
    static const quorvi::KeyValueReader catalogue = [] {
        quorvi::KeyValueReader reader;
        reader.load_text(catalogue_text());
        return reader;
    }();
    return catalogue;
}

void BM_LoadCatalogue(benchmark::State& state) {
    const std::string& text = catalogue_text();
    for (auto _ : state) {
        quorvi::KeyValueReader reader;
        reader.load_text(text);
        benchmark::DoNotOptimize(reader);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_BuildGroupMenu(benchmark::State& state) {
    const quorvi::KeyValueReader& catalogue = loaded_catalogue();
    for (auto _ : state) {
        std::vector<quorvi::MenuItem> menu =
            quorvi::build_group_menu(catalogue, quorvi::Language::EN);
        benchmark::DoNotOptimize(menu);
    }
}
BENCHMARK(BM_BuildGroupMenu)->Unit(benchmark::kMillisecond);

// The last group is the last one searched, so this is the slowest single lookup.
void BM_FindLastEntry(benchmark::State& state) {
    const quorvi::KeyValueReader& catalogue = loaded_catalogue();
    for (auto _ : state) {
        quorvi::EntryLookup lookup = quorvi::find_entry(catalogue, kEntries);
        benchmark::DoNotOptimize(lookup);
    }
}
BENCHMARK(BM_FindLastEntry)->Unit(benchmark::kMillisecond);

void BM_GetEveryEntryLine(benchmark::State& state) {
    const quorvi::KeyValueReader& catalogue = loaded_catalogue();
    const int per_group = kEntries / kGroups;
    for (auto _ : state) {
        for (int id = 1; id <= kEntries; ++id) {
            std::string line = catalogue.get_value(
                "Group " + std::to_string((id - 1) / per_group + 1), std::to_string(id));
            benchmark::DoNotOptimize(line);
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_GetEveryEntryLine)->Unit(benchmark::kMillisecond);

}  // namespace
