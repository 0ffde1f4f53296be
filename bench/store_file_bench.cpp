// A store file's save and read, the way the settings and the history take them on every change:
// run as root, each folder and link on the way is judged first. The folder is six folders deep
// in a scratch folder, reached through one link of the runner's own.
#include "core/store/StoreFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr orvane::StoreRules rules{.maxSize = 1 << 20, .area = orvane::diag::Area::settings, .unsaved = "nothing is saved"};

class ScratchStore {
public:
    ScratchStore()
    {
        std::string pattern = (fs::temp_directory_path() / "orvane-store-bench-XXXXXX").string();
        top_ = ::mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("no scratch folder");
        fs::create_directories(top_ / "a/b/c/d/e/f");
        fs::create_directory_symlink(top_ / "a/b/c/d/e/f", top_ / "linked");
    }
    ~ScratchStore() { fs::remove_all(top_); }
    fs::path file() const { return top_ / "linked/settings.json"; }

private:
    fs::path top_;
};

void BM_StoreFileSave(benchmark::State& state)
{
    const ScratchStore scratch;
    const orvane::StoreFile file(scratch.file(), rules);
    const std::string text(2000, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(file.write(text));
}
BENCHMARK(BM_StoreFileSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreFileRead(benchmark::State& state)
{
    const ScratchStore scratch;
    const orvane::StoreFile file(scratch.file(), rules);
    file.write(std::string(2000, 'x'));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.read());
}
BENCHMARK(BM_StoreFileRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
