#pragma once

#include "core/linux/SysRoot.h"
#include "core/readings/MemoryReading.h"
#include "core/sampling/SystemInfo.h"

namespace orvane {

// Absolute memory figures; keeps nothing between calls.
class MemorySampler {
public:
    explicit MemorySampler(sys::SysRoot root) : root_(std::move(root)) {}

    // On the machine under the root, reading /proc/meminfo once for every figure.
    MemoryReading sample() const;

    // From the virtual-memory statistics and the named system values.
    static MemoryReading sampleFrom(const VmStatisticsPort& vm, const SysctlPort& sysctl);

private:
    sys::SysRoot root_;
};

} // namespace orvane
