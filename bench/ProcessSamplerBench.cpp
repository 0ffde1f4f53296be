// Cost of one process sample per process, on the machine's own processes and with at least
// 600 processes, against two floors for the same pids: open/read/close of stat and statm,
// and pread of them with the files kept open.
#include "core/sampling/ProcessSampler.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kWantedProcesses = 600;

std::vector<int32_t> listedPids()
{
    orvane::sys::ProcFs procs{orvane::sys::SysRoot{}};
    // The first call, given no buffer, supplies the size. The 64 spare slots leave room for
    // processes started before the second call, whose result then trims the unused zeros.
    std::vector<int32_t> pids(static_cast<size_t>(procs.listAllPids({})) + 64, 0);
    pids.resize(static_cast<size_t>(procs.listAllPids(pids)));
    return pids;
}

// Sleeping children that die with this process.
class Sleepers {
public:
    Sleepers()
    {
        const pid_t parent = getpid();
        // The list is read again before each fork, so the machine's own processes count too: with
        // 350 of them, about 250 children are made. A failed fork ends the filling early with
        // fewer.
        while (listedPids().size() < kWantedProcesses) {
            const pid_t child = fork();
            if (child == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                // The parent may die before prctl takes effect, and then no death signal would
                // come. A changed parent pid reveals that, and the child leaves by itself.
                if (getppid() != parent)
                    _exit(0);
                for (;;)
                    pause();
            }
            if (child < 0)
                break;
            children_.push_back(child);
        }
    }
    ~Sleepers()
    {
        // All are killed before the first wait, so they end side by side; waiting then reaps them.
        for (pid_t child : children_)
            kill(child, SIGKILL);
        for (pid_t child : children_)
            waitpid(child, nullptr, 0);
    }

private:
    std::vector<pid_t> children_;
};

void ensureSleepers()
{
    // Made on the first call and kept until the program exits, so later benchmarks share the same
    // children. The run without sleepers is registered first for this reason: once made, they
    // stay.
    static Sleepers sleepers;
}

std::string procFile(int32_t pid, const char* file) { return "/proc/" + std::to_string(pid) + "/" + file; }

void perProcess(benchmark::State& state, size_t processes)
{
    state.counters["processes"] = static_cast<double>(processes);
    // The inverted rate gives seconds per process: 600 processes in an iteration of 1.2 ms come
    // out as 2 µs.
    state.counters["per_process"] = benchmark::Counter(static_cast<double>(processes),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

void ProcessSample(benchmark::State& state)
{
    if (state.range(0) != 0)
        ensureSleepers();
    orvane::ProcessSampler sampler;
    // This sample is taken before timing starts. The counter later divides by the row count of the
    // last sample.
    size_t rows = sampler.sample().size();
    for (auto _ : state)
        rows = sampler.sample().size();
    perProcess(state, rows);
}
BENCHMARK(ProcessSample)->ArgName("with_sleepers")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void OpenReadCloseFloor(benchmark::State& state)
{
    ensureSleepers();
    // The list is fixed before timing. A process that has since ended fails to open and is
    // skipped, though it still counts in the divisor.
    const auto pids = listedPids();
    char buffer[1024];
    for (auto _ : state) {
        for (int32_t pid : pids) {
            for (const char* file : {"stat", "statm"}) {
                const int fd = open(procFile(pid, file).c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    benchmark::DoNotOptimize(read(fd, buffer, sizeof buffer));
                    close(fd);
                }
            }
        }
    }
    perProcess(state, pids.size());
}
BENCHMARK(OpenReadCloseFloor)->Unit(benchmark::kMicrosecond);

void KeptOpenPreadFloor(benchmark::State& state)
{
    ensureSleepers();
    const auto pids = listedPids();
    std::vector<int> fds;
    for (int32_t pid : pids)
        for (const char* file : {"stat", "statm"})
            fds.push_back(open(procFile(pid, file).c_str(), O_RDONLY | O_CLOEXEC));
    char buffer[1024];
    for (auto _ : state)
        for (int fd : fds)
            if (fd >= 0)
                benchmark::DoNotOptimize(pread(fd, buffer, sizeof buffer, 0));
    // The same offset of 0 served every pass above, since a plain read would continue from where
    // the last one ended. Failed opens stay in the list as -1 and are passed over here too.
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
    perProcess(state, pids.size());
}
BENCHMARK(KeptOpenPreadFloor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
