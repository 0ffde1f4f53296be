// Processor time of whole runs of the traffic helper, as the monitor window starts it every two
// seconds: with its caches warm (a private runtime folder of this run), so that it looks up
// the sockets it knows; with the owners remembered but the kernel's socket table walked, as
// every fullDumpEvery or after a connection opened or closed; and with no cache (no
// XDG_RUNTIME_DIR, so every run walks the table and scans every descriptor). It holds some
// loopback connections open meanwhile, so that there are sockets to map; nothing leaves the
// machine.
// Usage: nettop_cost [runs] [connections] [helper]
#include "bench/Probes.h"
#include "tools/nettop/SocketCache.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The processor time of one helper run in milliseconds; its output goes to the null device.
double runOnce(const std::string& helper)
{
    std::fflush(stdout); // or the child's copy of the buffer would be printed again
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execl(helper.c_str(), helper.c_str(), "-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x", nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the helper failed\n");
        std::exit(1);
    }
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The mean processor time of `runs` runs, after printing their spread; `before` runs before each.
double report(const char* label, const std::string& helper, int runs, const std::function<void()>& before = [] {})
{
    before();
    runOnce(helper); // warms the caches where there are some, and the page cache for all
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        before();
        times.push_back(runOnce(helper));
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (const double t : times)
        sum += t;
    std::printf("%-12s median %6.2f ms  mean %6.2f ms  p90 %6.2f ms  (%d runs)\n", label, times[times.size() / 2],
                sum / runs, times[times.size() * 9 / 10], runs);
    return sum / runs;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int wanted = argc > 2 ? std::max(0, std::atoi(argv[2])) : 20;
    const std::string helper = argc > 3 ? argv[3] : ORVANE_NETTOP_PATH;

    const orvane::bench::LoopbackPairs connections(wanted);
    std::printf("uid %d, %d processes, %zu loopback connections held here\n", static_cast<int>(::geteuid()), orvane::bench::processCount(),
                connections.count());

    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-nettop-cost-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    const double lookups = report("warm caches", helper, runs);
    const auto socketMemory = std::filesystem::path(pattern) / "Orvane" / orvane::nettop::socketCacheFile;
    const double walks = report("table walked", helper, runs, [&] { std::filesystem::remove(socketMemory); });
    const double runsPerWalk = std::chrono::duration<double>(orvane::nettop::fullDumpEvery).count() / 2;
    std::printf("one run per 2 s, a walk every %lld s, nothing opened or closed: mean %.2f ms\n",
                static_cast<long long>(orvane::nettop::fullDumpEvery.count()), ((runsPerWalk - 1) * lookups + walks) / runsPerWalk);
    ::unsetenv("XDG_RUNTIME_DIR");
    report("no cache", helper, runs);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
