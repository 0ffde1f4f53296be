#pragma once

#include "core/linux/Clock.h"
#include "core/linux/ProcFs.h"
#include "core/linux/SysRoot.h"
#include "core/readings/ProcInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane {

// Every running process with its processor share since the previous call, its footprint and
// a display name. Not safe for concurrent use.
class ProcessSampler {
public:
    explicit ProcessSampler(sys::SysRoot root = {}, const sys::Clock& clock = sys::SystemClock::instance());
    ProcessSampler(std::unique_ptr<sys::ProcessTable> table, const sys::Clock& clock);

    // One row per process that could be read, in the order the system listed them.
    std::vector<ProcInfo> sample();

private:
    struct TimeBase {
        uint64_t numer = 1;
        uint64_t denom = 1;
    };

    uint64_t toNanoseconds(uint64_t units) const { return units * tb_.numer / tb_.denom; }
    std::string name(int32_t pid);

    std::unique_ptr<sys::ProcessTable> table_;
    const sys::Clock& clock_;
    std::unordered_map<int32_t, uint64_t> prevCPU_;
    uint64_t prevTime_ = 0;
    std::unordered_map<int32_t, std::string> names_;
    // Host time is the monotonic clock, and the table reports processor times, in nanoseconds.
    const TimeBase tb_{1, 1};
};

// One row per distinct name: cpu and memory summed, pid and name of the first row, in the order
// of each name's first row, so that rows of equal value keep their places from one sample to
// the next.
std::vector<ProcInfo> groupByApp(const std::vector<ProcInfo>& processes);

// The n rows with the highest cpu (memory), highest first; equal rows keep their input order.
std::vector<ProcInfo> topCPU(const std::vector<ProcInfo>& processes, int n);
std::vector<ProcInfo> topMemory(const std::vector<ProcInfo>& processes, int n);

} // namespace orvane
