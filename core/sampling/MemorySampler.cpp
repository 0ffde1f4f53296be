/*
 * Builds a memory reading from page counts and named system values. The instance method reads the
 * Linux files and wraps them in two ports; the static one does the arithmetic on whatever ports it
 * gets, scaling pages to bytes and adding swap and pressure. No state is carried from one sample
 * to the next.
 */
#include "core/sampling/MemorySampler.h"

#include "core/linux/MemInfo.h"
#include "core/linux/Sysctl.h"

#include <algorithm>

namespace orvane {

namespace {

// A negative value becomes 0; a bare cast would turn it into an enormous unsigned number.
uint64_t nonNegative(int64_t value) { return value > 0 ? static_cast<uint64_t>(value) : 0; }

} // namespace

MemoryReading MemorySampler::sample() const
{
    // Both ports share this one read, so the total and the page counts describe the same moment.
    const auto meminfo = meminfo_.read();
    return sampleFrom(sys::MemoryStatistics(meminfo, zram_.usedBytes()), sys::Sysctl(root_, meminfo, pressure_.memory()));
}

MemoryReading MemorySampler::sampleFrom(const VmStatisticsPort& vm, const SysctlPort& sysctl)
{
    MemoryReading reading;
    reading.total = nonNegative(sysctlInt(sysctl, "hw.memsize"));

    if (const auto stats = vm.hostStatistics64()) {
        const uint64_t pageBytes = nonNegative(sysctlInt(sysctl, "hw.pagesize"));
        const uint64_t internal = stats->internal_page_count;
        const uint64_t purgeable = stats->purgeable_count;
        reading.wired = stats->wire_count * pageBytes;
        reading.compressed = stats->compressor_page_count * pageBytes;
        // More purgeable than anonymous pages would make a negative count: no app memory then.
        reading.app = (internal > purgeable ? internal - purgeable : 0) * pageBytes;
        // Purgeable pages were taken out of app memory and are counted here instead. With 1000
        // internal, 200 purgeable and 300 external pages, app gets 800 and cached 500.
        reading.cached = (stats->external_page_count + purgeable) * pageBytes;
        reading.free = stats->free_count * pageBytes;
        // The cap keeps used from exceeding the total when the counts don't quite add up.
        reading.used = std::min(reading.app + reading.wired + reading.compressed, reading.total);
    }

    SwapUsage swap;
    size_t size = sizeof swap;
    if (sysctl.sysctlbyname("vm.swapusage", &swap, &size) == 0) {
        reading.swapTotal = swap.xsu_total;
        reading.swapUsed = swap.xsu_used;
    }

    // Values other than 2 and 4 read as normal.
    switch (sysctlInt(sysctl, "kern.memorystatus_vm_pressure_level")) {
    case 4: reading.pressure = MemoryPressure::critical; break;
    case 2: reading.pressure = MemoryPressure::warning; break;
    default: reading.pressure = MemoryPressure::normal; break;
    }
    return reading;
}

} // namespace orvane
