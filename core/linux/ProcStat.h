#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/SystemInfo.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::sys {

// /proc/stat, the kernel's processor counters (not /proc/<pid>/stat).

// One `cpuN` line of /proc/stat, in USER_HZ ticks. Fields that an older kernel does not
// print are 0.
struct CpuTimes {
    int cpu = 0; // N of `cpuN`
    uint64_t user = 0;
    uint64_t nice = 0;
    uint64_t system = 0;
    uint64_t idle = 0;
    uint64_t iowait = 0;
    uint64_t irq = 0;
    uint64_t softirq = 0;
    uint64_t steal = 0;

    bool operator==(const CpuTimes&) const = default;
};

struct ProcStatFields {
    // In file order; nothing when there is no `cpuN` line or one of them is garbled.
    std::optional<std::vector<CpuTimes>> cpus;
    std::optional<int64_t> bootTime; // `btime`, seconds since 1970
};

ProcStatFields parseProcStatFields(std::string_view text);

class ProcStatReader {
public:
    explicit ProcStatReader(const SysRoot& root) : file_(root.at("/proc/stat")) {}
    // Nothing when the file cannot be read.
    std::optional<ProcStatFields> read() const;

private:
    KeptFile file_;
};

// The four tick counters of one processor as unsigned 64-bit sums, before they are cut to
// the 32 bits of the tick record.
struct TickSums {
    uint64_t user = 0;
    uint64_t system = 0;
    uint64_t idle = 0;
    uint64_t nice = 0;
};

// Steal is neither the machine's own work nor its idle time; guest time is already part of
// user and nice.
TickSums tickSums(const CpuTimes& times);

// The processor load information from /proc/stat. Some sums can step back (iowait does on
// tickless kernels), so each processor's sums are held at their last value until they pass
// it again; that memory is dropped whenever the set of processors changes.
class ProcessorLoad final : public ProcessorLoadPort {
public:
    explicit ProcessorLoad(SysRoot root) : stat_(std::move(root)) {}
    std::optional<std::vector<ProcessorTicks>> processorLoadInfo() override;

    // The same mapping on parsed lines, for callers that already hold them.
    std::vector<ProcessorTicks> ticksFrom(const std::vector<CpuTimes>& cpus);

private:
    struct Last {
        int cpu;
        TickSums sums;
    };
    bool sameProcessors(const std::vector<CpuTimes>& cpus) const;

    ProcStatReader stat_;
    std::vector<Last> last_;
};

} // namespace orvane::sys
