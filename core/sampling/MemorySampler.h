#pragma once

#include "core/linux/MemInfo.h"
#include "core/linux/Pressure.h"
#include "core/linux/SysRoot.h"
#include "core/linux/Zram.h"
#include "core/readings/MemoryReading.h"
#include "core/sampling/SystemInfo.h"

namespace orvane {

// Absolute memory figures; keeps only its files open between calls. Not safe for concurrent use.
class MemorySampler {
public:
    explicit MemorySampler(sys::SysRoot root) : root_(root), meminfo_(root), pressure_(root), zram_(std::move(root)) {}

    // On the machine under the root, reading each memory file once for every figure.
    MemoryReading sample() const;

    // From the virtual-memory statistics and the named system values.
    static MemoryReading sampleFrom(const VmStatisticsPort& vm, const SysctlPort& sysctl);

private:
    sys::SysRoot root_;
    sys::MemInfo meminfo_;
    sys::Pressure pressure_;
    sys::Zram zram_;
};

} // namespace orvane
