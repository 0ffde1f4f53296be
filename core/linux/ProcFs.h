#pragma once

#include "core/linux/FileDescriptor.h"
#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane::sys {

// A process's processor times (nanoseconds) and physical footprint (bytes).
struct ResourceUsage {
    uint64_t userTime = 0;
    uint64_t systemTime = 0;
    uint64_t physFootprint = 0;
    // The short name the kernel has for it at this read, which changes when it runs another
    // program; empty when the read did not show it.
    std::string command{};
};

// The process table as the process sampler asks it.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // With an empty buffer: how many processes there are. Otherwise fills the buffer with
    // process ids and returns how many it wrote.
    virtual int listAllPids(std::span<int32_t> buffer) const = 0;
    // Nothing when the process is gone or cannot be read.
    virtual std::optional<ResourceUsage> pidRusage(int32_t pid) const = 0;
    // The executable's full path; nothing when it cannot be read.
    virtual std::optional<std::string> pidPath(int32_t pid) const = 0;
    // The process's short name; empty when it cannot be read.
    virtual std::string name(int32_t pid) const = 0;
};

// The fields of /proc/<pid>/stat that the sampler uses.
struct ProcStat {
    uint32_t flags = 0;
    uint64_t utime = 0; // clock ticks
    uint64_t stime = 0;
    uint64_t faults = 0;    // minor and major page faults of the whole process
    uint64_t startTime = 0; // clock ticks after boot: with the pid, names one process
    std::string_view command{}; // comm, between the parentheses; points into the parsed text
};

struct ProcStatm {
    uint64_t resident = 0; // pages
    uint64_t shared = 0;
};

// Parses the fields after the last ')', since the name before it may hold anything.
std::optional<ProcStat> parseProcStat(std::string_view text);
std::optional<ProcStatm> parseProcStatm(std::string_view text);
bool isKernelThread(const ProcStat& stat);

// The target of /proc/<pid>/exe without the " (deleted)" mark of a replaced binary.
std::string exePathOf(std::string_view linkTarget);

// The short name from comm (with its newline); when comm is cut at 15 characters and
// argv[0] of cmdline names the same program, the full name from argv[0].
std::string shortNameOf(std::string_view comm, std::string_view cmdline);

// The ids of the processes listed in the folder `proc`, ascending; through readdir alone, with
// no stat of any entry. Empty when the folder cannot be read.
std::vector<int32_t> processIds(const std::filesystem::path& proc);

// The process table of /proc under a root. The stat and statm files of listed processes are
// kept open between samples (within a descriptor budget) and read with pread; a listing
// closes those of processes that are gone. A process's memory can only grow through page
// faults, so statm is read again only when the process faulted or ran since the last read, or
// after `footprintRefresh` reads (which catches memory the kernel reclaimed meanwhile). A
// kernel thread has no memory and one thread only, so once stat showed one, its processor time
// comes from its schedstat (the same runtime in nanoseconds, far cheaper for the kernel).
// Counting lists /proc, and the listing that follows a count hands over the counted processes
// rather than listing /proc a second time. When /proc is this process's own pid namespace, a
// listing is also reused for as long as no task was created since it was taken (the last
// process id handed out is unchanged) and none of its processes was found gone.
class ProcFs final : public ProcessTable {
public:
    static constexpr int footprintRefresh = 6;

    explicit ProcFs(SysRoot root);
    ~ProcFs() override;
    ProcFs(const ProcFs&) = delete;
    ProcFs& operator=(const ProcFs&) = delete;

    int listAllPids(std::span<int32_t> buffer) const override;
    std::optional<ResourceUsage> pidRusage(int32_t pid) const override;
    std::optional<std::string> pidPath(int32_t pid) const override;
    std::string name(int32_t pid) const override;

private:
    // What the footprint was last read for: the same process, fault count and processor time.
    struct Footprint {
        uint64_t startTime = 0;
        uint64_t faults = 0;
        uint64_t ticks = 0;
        uint64_t bytes = 0;
        int reused = 0;
    };
    struct KeptFiles {
        FileDescriptor stat;
        FileDescriptor statm;
        FileDescriptor schedstat; // a kernel thread's, read in place of stat once it is known as one
        std::optional<Footprint> footprint;
    };

    std::string pidFile(int32_t pid, std::string_view file) const;
    // The file's text into `buffer`; through a kept descriptor when there is one or one may be opened.
    std::optional<std::string_view> readKept(int32_t pid, std::string_view file, FileDescriptor& fd, std::span<char> buffer) const;
    std::vector<int32_t> currentPids() const;
    std::optional<int64_t> lastPid() const;
    void forgetAllBut(const std::vector<int32_t>& sortedPids) const;
    std::optional<uint64_t> footprintOf(int32_t pid, const ProcStat& stat, KeptFiles& files) const;
    std::optional<ResourceUsage> kernelThreadUsage(int32_t pid, KeptFiles& files) const;
    void forget(KeptFiles& files) const;

    SysRoot root_;
    std::string procDir_;
    uint64_t nsPerTick_;
    uint64_t pageSize_;
    size_t descriptorBudget_;
    mutable std::optional<std::vector<int32_t>> counted_;
    std::optional<KeptFile> loadAvg_; // only where /proc is this process's own pid namespace
    mutable std::vector<int32_t> listed_;
    mutable std::optional<int64_t> listedAfterPid_; // the last process id handed out before listed_ was taken
    mutable bool listedGone_ = false;
    mutable std::unordered_map<int32_t, KeptFiles> kept_;
    mutable size_t keptDescriptors_ = 0;
};

} // namespace orvane::sys
