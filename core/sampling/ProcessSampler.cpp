/*
 * Turns the process table into rows with a processor share, a memory footprint and a display name,
 * and offers grouping and ranking of such rows. A sample lists the pids, reads each one's usage
 * and divides the growth of its processor time since the previous call by the monotonic time
 * elapsed. Processor times and display names are carried from call to call and cut down to the
 * pids of the newest sample. Grouping and ranking hold no state and leave their input untouched.
 */
#include "core/sampling/ProcessSampler.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orvane {

namespace {

// Room for processes that start between the call that counts them and the call that lists them.
constexpr int kSpareIds = 64;
constexpr std::string_view kBundleMark = ".app/";

// For a path inside a folder whose name ends in ".app", the outermost such folder's name;
// else the last path component.
std::string nameFromPath(std::string_view path)
{
    // The first match is the outermost folder, and the cut falls before the mark, so
    // "/opt/Foo.app/bin/x" becomes "/opt/Foo" and then "Foo".
    const size_t bundle = path.find(kBundleMark);
    if (bundle != std::string_view::npos)
        path = path.substr(0, bundle);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    // A folder called just ".app" has no name to give; the empty result makes the caller try its
    // next source.
    if (path.empty())
        return bundle != std::string_view::npos ? std::string() : std::string("/");
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<ProcInfo> topProcesses(const std::vector<ProcInfo>& processes, int n,
                                   const std::function<bool(const ProcInfo&, const ProcInfo&)>& higher)
{
    std::vector<ProcInfo> sorted = processes;
    std::stable_sort(sorted.begin(), sorted.end(), higher);
    // A negative n gives no rows, and an n beyond the input gives them all; the resize can only
    // shrink.
    sorted.resize(std::min(sorted.size(), static_cast<size_t>(std::max(n, 0))));
    return sorted;
}

} // namespace

ProcessSampler::ProcessSampler(sys::SysRoot root, const sys::Clock& clock)
    : ProcessSampler(std::make_unique<sys::ProcFs>(std::move(root)), clock)
{
}

ProcessSampler::ProcessSampler(std::unique_ptr<sys::ProcessTable> table, const sys::Clock& clock)
    : table_(std::move(table)), clock_(clock)
{
}

std::vector<ProcInfo> ProcessSampler::sample()
{
    const int count = table_->listAllPids({});
    // A count of 300 gives 364 slots; a failed or zero count still leaves 64.
    std::vector<int32_t> buffer(count >= 1 ? static_cast<size_t>(count) + kSpareIds : kSpareIds, 0);
    const int listed = table_->listAllPids(buffer);

    const auto now = static_cast<uint64_t>(clock_.monotonic().count());
    const uint64_t elapsed = toNanoseconds(now - prevTime_);

    const size_t usable = listed > 0 ? std::min(static_cast<size_t>(listed), buffer.size()) : 0;
    std::unordered_map<int32_t, uint64_t> newCPU;
    newCPU.reserve(usable);
    std::vector<ProcInfo> result;
    result.reserve(usable);
    for (size_t i = 0; i < usable; ++i) {
        const int32_t pid = buffer[i];
        if (pid <= 0)
            continue;
        // A process that cannot be read gets no row and no stored time, so if it turns up again it
        // starts without a baseline.
        const auto usage = table_->pidRusage(pid);
        if (!usage)
            continue;
        const uint64_t cpuNs = toNanoseconds(usage->userTime + usage->systemTime);
        newCPU[pid] = cpuNs;

        double cpu = 0;
        const auto previous = prevCPU_.find(pid);
        // Both times are unsigned, so a smaller one, as when a pid is reused by a new process,
        // would wrap to a huge share. A first sample has no baseline and reports 0. Growth of 0.5
        // s over 2 s gives 0.25, and several busy threads can pass 1.
        if (prevTime_ != 0 && previous != prevCPU_.end() && cpuNs >= previous->second && elapsed >= 1)
            cpu = static_cast<double>(cpuNs - previous->second) / static_cast<double>(elapsed);

        result.push_back(ProcInfo{pid, name(pid, usage->command), cpu, usage->physFootprint});
    }

    prevCPU_ = std::move(newCPU);
    prevTime_ = now;
    // Must follow the move above: the test looks in the new map, so names of vanished pids go.
    std::erase_if(names_, [this](const auto& entry) { return !prevCPU_.contains(entry.first); });
    return result;
}

// A cached name stands for as long as the process keeps its short name: one that runs another
// program (a wrapper's `exec`) changes it and is named anew, so it is not blamed as the wrapper.
std::string ProcessSampler::name(int32_t pid, const std::string& command)
{
    if (const auto cached = names_.find(pid); cached != names_.end()) {
        // An empty command cannot show that the program changed, so the cached name is kept.
        if (command.empty() || command == cached->second.command)
            return cached->second.name;
    }

    std::string name;
    if (const auto path = table_->pidPath(pid))
        name = nameFromPath(*path);
    if (name.empty())
        name = table_->name(pid);
    // With this last resort a name is never empty, so grouping does not merge unrelated nameless
    // processes.
    if (name.empty())
        name = "pid " + std::to_string(pid);
    names_[pid] = Named{name, command};
    return name;
}

std::vector<ProcInfo> groupByApp(const std::vector<ProcInfo>& processes)
{
    std::vector<ProcInfo> rows;
    // The keys view the names in the input, which outlives this map.
    std::unordered_map<std::string_view, std::size_t> rowOf;
    rows.reserve(processes.size());
    for (const auto& process : processes) {
        // The size before the push is the index the new row will get; for a name already present
        // it is ignored.
        const auto [found, inserted] = rowOf.try_emplace(process.name, rows.size());
        if (inserted) {
            rows.push_back(process);
            continue;
        }
        rows[found->second].cpu += process.cpu;
        rows[found->second].memory += process.memory;
    }
    return rows;
}

std::vector<ProcInfo> topCPU(const std::vector<ProcInfo>& processes, int n)
{
    return topProcesses(processes, n, [](const ProcInfo& a, const ProcInfo& b) { return a.cpu > b.cpu; });
}

std::vector<ProcInfo> topMemory(const std::vector<ProcInfo>& processes, int n)
{
    return topProcesses(processes, n, [](const ProcInfo& a, const ProcInfo& b) { return a.memory > b.memory; });
}

} // namespace orvane
