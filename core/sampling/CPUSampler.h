#pragma once

#include "core/linux/SysRoot.h"
#include "core/readings/CPUReading.h"
#include "core/sampling/SystemInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane {

// Processor load as the difference of the tick counters between two calls. Not safe for
// concurrent use: one thread at a time (the sampler queue).
class CPUSampler {
public:
    // On the machine under `root`.
    explicit CPUSampler(const sys::SysRoot& root);
    // Reads the core counts once from `sysctl`; keeps the two other ports.
    CPUSampler(std::unique_ptr<ProcessorLoadPort> load, const SysctlPort& sysctl, std::unique_ptr<LoadAvgPort> loads);

    CPUReading sample();

    int64_t perfCores() const { return perfCores_; }
    int64_t effCores() const { return effCores_; }

private:
    std::unique_ptr<ProcessorLoadPort> load_;
    std::unique_ptr<LoadAvgPort> loads_;
    std::vector<ProcessorTicks> prev_;
    int64_t perfCores_ = 0;
    int64_t effCores_ = 0;
};

} // namespace orvane
