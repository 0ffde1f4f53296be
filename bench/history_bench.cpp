// A full week of history: 10,080 minute points and 13 months of traffic.
#include "bench/FullWeek.h"
#include "core/store/AtomicFile.h"
#include "core/history/HistoryFileFormat.h"
#include "core/history/HistoryStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdlib.h>

namespace {

using namespace orvane;
using bench::fullWeek;
namespace fs = std::filesystem;

fs::path benchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "orvane-history-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// The caller's share of a save: a copy of the history.
void BM_CopyOnCallerThread(benchmark::State& state)
{
    const HistoryFile week = fullWeek();
    for (auto _ : state) {
        HistoryFile copy = week;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyOnCallerThread)->Unit(benchmark::kMillisecond);

// The caller's share through the store: copy and hand over while the writer works.
void BM_StoreSaveHandOver(benchmark::State& state)
{
    const fs::path folder = benchFolder();
    writeFileAtomically(folder / "history.json", *encodeHistory(fullWeek()));
    {
        HistoryStore store(folder);
        for (auto _ : state)
            store.save();
        store.flush();
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreSaveHandOver)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state)
{
    const HistoryFile week = fullWeek();
    size_t size = 0;
    for (auto _ : state) {
        auto text = encodeHistory(week);
        size = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

// What the writer encodes each minute: the week it saved a minute ago, less its oldest point,
// with a new one, through the encoder that keeps the texts of the points it wrote before.
void BM_EncodeAMinuteLater(benchmark::State& state)
{
    HistoryFile week = fullWeek();
    HistoryEncoder encoder;
    encoder.encode(week);
    for (auto _ : state) {
        week.points.erase(week.points.begin());
        HistoryPoint next = week.points.back();
        next.t += std::chrono::minutes(1);
        week.points.push_back(next);
        auto text = encoder.encode(week);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_EncodeAMinuteLater)->Unit(benchmark::kMillisecond);

// The writer thread's whole save: encode, write, sync and rename.
void BM_EncodeWriteSyncRename(benchmark::State& state)
{
    const HistoryFile week = fullWeek();
    const fs::path folder = benchFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeFileAtomically(folder / "history.json", *encodeHistory(week)));
    fs::remove_all(folder);
}
BENCHMARK(BM_EncodeWriteSyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

// Creating the store: read the file and decode it.
void BM_Load(benchmark::State& state)
{
    const fs::path folder = benchFolder();
    writeFileAtomically(folder / "history.json", *encodeHistory(fullWeek()));
    for (auto _ : state) {
        HistoryStore store(folder);
        benchmark::DoNotOptimize(store.history().points.data());
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// For comparison: parsing the same text into a JSON document, the simpler way not taken.
void BM_DocumentParseForComparison(benchmark::State& state)
{
    const std::string text = *encodeHistory(fullWeek());
    for (auto _ : state) {
        auto document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_DocumentParseForComparison)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
