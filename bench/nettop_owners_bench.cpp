// Finding the owners of the machine's TCP sockets, as one run of the traffic helper does it:
// with a warm owner cache, with a full scan of every process's descriptors (the first run, or
// no runtime folder), and with the scan the helper did before it had a cache (a stat and a
// readlink of every descriptor); and the two ways a run gets the sockets themselves: the
// kernel's walk of its whole table, and a lookup of each socket the previous run found.
// Holds some loopback connections meanwhile; nothing leaves the machine.
#include "bench/Probes.h"
#include "core/linux/SockDiag.h"
#include "tools/nettop/OwnerCache.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvane::nettop::parseSocketLink;

constexpr int kConnections = 20;

std::vector<orvane::sys::TcpSocketCounters> currentSockets()
{
    static const orvane::bench::LoopbackPairs held(kConnections);
    orvane::sys::NetlinkSockDiag sockDiag;
    return sockDiag.tcpSockets().value_or(std::vector<orvane::sys::TcpSocketCounters>{});
}

std::vector<uint64_t> socketInodes()
{
    std::vector<uint64_t> inodes;
    for (const auto& socket : currentSockets())
        if (socket.inode != 0)
            inodes.push_back(socket.inode);
    return inodes;
}

// The helper's scan before it remembered anything: every descriptor of every process of the
// viewer stat'ed by the directory walk's read_symlink and read.
std::unordered_map<uint64_t, int32_t> statAndReadlinkEveryDescriptor(uid_t viewer)
{
    std::vector<int32_t> pids;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            pids.push_back(std::stoi(name));
    }
    std::sort(pids.begin(), pids.end());
    std::unordered_map<uint64_t, int32_t> owners;
    for (const int32_t pid : pids) {
        const fs::path processDir = "/proc/" + std::to_string(pid);
        struct stat info {};
        if (viewer != 0 && (::stat(processDir.c_str(), &info) != 0 || info.st_uid != viewer))
            continue;
        for (const auto& entry : fs::directory_iterator(processDir / "fd", error)) {
            std::error_code linkError;
            const auto target = fs::read_symlink(entry.path(), linkError);
            if (!linkError)
                if (auto inode = parseSocketLink(target.native()))
                    owners.emplace(*inode, pid);
        }
    }
    return owners;
}

void counters(benchmark::State& state, size_t sockets, size_t owners)
{
    state.counters["sockets"] = static_cast<double>(sockets);
    state.counters["owned"] = static_cast<double>(owners);
}

void SocketDump(benchmark::State& state)
{
    currentSockets();
    orvane::sys::NetlinkSockDiag sockDiag;
    size_t sockets = 0;
    for (auto _ : state)
        sockets = sockDiag.tcpSockets().value_or(std::vector<orvane::sys::TcpSocketCounters>{}).size();
    counters(state, sockets, 0);
}
BENCHMARK(SocketDump)->Unit(benchmark::kMicrosecond);

void SocketLookups(benchmark::State& state)
{
    std::vector<orvane::sys::TcpSocketId> ids;
    for (const auto& socket : currentSockets())
        ids.push_back(socket.id);
    orvane::sys::NetlinkSockDiag sockDiag;
    size_t sockets = 0;
    for (auto _ : state)
        sockets = sockDiag.tcpSocketsById(ids).value_or(std::vector<orvane::sys::TcpSocketCounters>{}).size();
    counters(state, sockets, 0);
}
BENCHMARK(SocketLookups)->Unit(benchmark::kMicrosecond);

void ScanBeforeTheCache(benchmark::State& state)
{
    const auto inodes = socketInodes();
    size_t owners = 0;
    for (auto _ : state)
        owners = statAndReadlinkEveryDescriptor(::geteuid()).size();
    counters(state, inodes.size(), owners);
}
BENCHMARK(ScanBeforeTheCache)->Unit(benchmark::kMicrosecond);

void FullScan(benchmark::State& state)
{
    const auto inodes = socketInodes();
    const orvane::sys::SysRoot root;
    size_t owners = 0;
    for (auto _ : state)
        owners = orvane::nettop::lookUpOwners(root, ::geteuid(), inodes, {}, std::chrono::hours(1)).owners.size();
    counters(state, inodes.size(), owners);
}
BENCHMARK(FullScan)->Unit(benchmark::kMicrosecond);

// Reading the cache, one readlink per socket, writing nothing when nothing changed.
void WarmCache(benchmark::State& state)
{
    const auto inodes = socketInodes();
    std::string pattern = (fs::temp_directory_path() / "orvane-owners-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const orvane::sys::SysRoot root;
    const auto now = std::chrono::hours(1);
    size_t owners = 0, scanned = 0;
    {
        const auto folder = orvane::nettop::CacheFolder::open(fs::path(pattern) / "Orvane");
        orvane::nettop::rememberedOwners(root, ::geteuid(), inodes, "", folder ? &*folder : nullptr, now);
        for (auto _ : state) {
            const auto lookup = orvane::nettop::rememberedOwners(root, ::geteuid(), inodes, "", folder ? &*folder : nullptr, now);
            owners = lookup.owners.size();
            scanned += lookup.processesScanned;
        }
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    counters(state, inodes.size(), owners);
    state.counters["scanned"] = benchmark::Counter(static_cast<double>(scanned), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WarmCache)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
