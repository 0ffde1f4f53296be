// One processor sample and one memory sample on this machine, each against a bare
// open/read/close of the files it reads (every distinct file once), in the same run; and the
// laptop fixture's power supplies read from their uevent files against one file per attribute.
#include "core/linux/PowerSupply.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/CPUSampler.h"
#include "core/sampling/MemorySampler.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace sys = orvane::sys;

// Gives the mm_stat path of each zram device the kernel lists, or an empty list when /sys/block
// cannot be opened, so a machine without zram just adds nothing to the memory baseline.
std::vector<std::string> zramStatFiles()
{
    std::vector<std::string> files;
    if (DIR* dir = ::opendir("/sys/block")) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "zram0" passes, "loop0" does not.
            if (name.rfind("zram", 0) == 0)
                files.push_back("/sys/block/" + name + "/mm_stat");
        }
        ::closedir(dir);
    }
    return files;
}

const std::vector<std::string> processorFiles{"/proc/stat", "/proc/loadavg"};

std::vector<std::string> memoryFiles()
{
    std::vector<std::string> files{"/proc/meminfo", "/proc/pressure/memory"};
    for (const auto& file : zramStatFiles())
        files.push_back(file);
    return files;
}

// Opens, drains and closes each file without parsing, which is the least a sampler reading them
// could cost. The byte total is returned so that the caller has a result to hand to DoNotOptimize.
size_t bareRead(const std::vector<std::string>& files)
{
    char buffer[65536];
    size_t total = 0;
    for (const auto& file : files) {
        // A file that cannot be opened, such as /proc/pressure/memory on a kernel without pressure
        // accounting, is skipped and adds nothing to the total.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // One read may return only part of a file, so this goes on until 0 marks the end; an
        // error, -1, ends it too.
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            total += static_cast<size_t>(got);
        ::close(fd);
    }
    return total;
}

void processorSample(benchmark::State& state)
{
    // One sampler serves all iterations, so building it is not timed and whatever it keeps between
    // samples carries over.
    orvane::CPUSampler sampler(orvane::sys::SysRoot{});
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler.sample());
}

void processorBareRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(processorFiles));
}

void memorySample(benchmark::State& state)
{
    const orvane::MemorySampler sampler(orvane::sys::SysRoot{});
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler.sample());
}

void memoryBareRead(benchmark::State& state)
{
    // Listed before the loop, so that walking /sys/block is not charged to the baseline.
    const auto files = memoryFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(files));
}

// Both power supply benchmarks read this same tree, so their ratio does not depend on the
// batteries of the machine they run on.
const sys::SysRoot laptopFixture{std::string(ORVANE_FIXTURES_DIR) + "/laptop-intel-hybrid"};

// The class listed and every supply read one attribute file at a time, as before uevent was read.
std::vector<sys::PowerSupplyInfo> suppliesFromAttributeFiles(const sys::SysRoot& root)
{
    // Listing the folder belongs to the timed work here. This iterator throws when the folder is
    // missing, which ends the benchmark program instead of timing an empty list.
    const auto classDir = root.at("/sys/class/power_supply");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(classDir))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting gives the supplies a fixed order by name.
    std::sort(names.begin(), names.end());
    std::vector<sys::PowerSupplyInfo> supplies;
    for (const auto& name : names)
        supplies.push_back(sys::parsePowerSupply(name, sys::readPowerSupplyAttributeFiles(classDir / name)));
    return supplies;
}

void powerSupplyAttributeFiles(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(suppliesFromAttributeFiles(laptopFixture));
}

void powerSupplyUevent(benchmark::State& state)
{
    const sys::PowerSupply reader(laptopFixture);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.supplies());
}

// Repeated, and compared by their medians, because other work on the machine makes single
// runs of file reads noisy.
BENCHMARK(processorSample)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(processorBareRead)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(memorySample)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(memoryBareRead)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(powerSupplyUevent)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(powerSupplyAttributeFiles)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);

// Keeps each benchmark's median time per iteration so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Picks out the medians on their way to the console, then hands all runs on so that the usual
    // table is still printed.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repetitions yield several aggregates (mean, median, deviation), and only the median is
        // kept. The key is the bare function name, without the suffixes for minimum time and
        // repetitions, so main can look it up by the name it was registered with.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    struct Times {
        double real;
        double cpu;
    };
    std::map<std::string, Times> medians;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The medians are filled during this call, so the ratios can only be worked out after it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // These strings must match the registered function names; a renamed benchmark would silently
    // lose its ratio. In the last pair a ratio below 1 means that uevent is the faster way.
    const std::pair<const char*, const char*> pairs[] = {{"processorSample", "processorBareRead"},
                                                         {"memorySample", "memoryBareRead"},
                                                         {"powerSupplyUevent", "powerSupplyAttributeFiles"}};
    for (const auto& [sample, bare] : pairs) {
        const auto s = reporter.medians.find(sample);
        const auto b = reporter.medians.find(bare);
        // A filter on the command line can leave out either half of a pair, and a zero time cannot
        // be divided by; such pairs print nothing.
        if (s == reporter.medians.end() || b == reporter.medians.end() || b->second.real <= 0 || b->second.cpu <= 0)
            continue;
        // Both times are in the same unit, so it cancels out: medians of 30 and 20 microseconds
        // print as 1.50.
        std::printf("%s / %s: %.2f real time, %.2f CPU time (medians)\n", sample, bare, s->second.real / b->second.real,
                    s->second.cpu / b->second.cpu);
    }
    return 0;
}
