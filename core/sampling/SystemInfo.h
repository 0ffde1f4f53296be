#pragma once

#include "core/linux/Clock.h"
#include "core/linux/SysRoot.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The records and ports the samplers' steps are written against: processor ticks, page counts
// and named system values in fixed byte shapes. The readers of core/linux fill them from /proc
// and /sys (core/linux/SOURCES.md maps each one); the samplers' own steps only ever see these.

// One logical processor's cumulative ticks, as 32-bit counters that wrap.
struct ProcessorTicks {
    uint32_t user = 0;
    uint32_t system = 0;
    uint32_t idle = 0;
    uint32_t nice = 0;

    bool operator==(const ProcessorTicks&) const = default;
};

// The virtual-memory page counts the memory sampler uses.
struct VmStatistics {
    uint32_t free_count = 0;
    uint32_t wire_count = 0;
    uint32_t purgeable_count = 0;
    uint32_t compressor_page_count = 0;
    uint32_t external_page_count = 0;
    uint32_t internal_page_count = 0;
};

// The 32-byte swap record behind "vm.swapusage".
struct SwapUsage {
    uint64_t xsu_total = 0;
    uint64_t xsu_avail = 0;
    uint64_t xsu_used = 0;
    uint32_t xsu_pagesize = 0;
    uint32_t xsu_encrypted = 0;
};
static_assert(sizeof(SwapUsage) == 32);

// The 16-byte time value behind "kern.boottime".
struct BootTime {
    int64_t tv_sec = 0;
    int64_t tv_usec = 0;
};
static_assert(sizeof(BootTime) == 16);

// Named system values in sysctlbyname's shape: with a buffer, copies the value and sets
// `size` to the bytes written; without one, sets `size` to the value's size. 0 on success,
// -1 when the name does not exist or the buffer is too small.
class SysctlPort {
public:
    virtual ~SysctlPort() = default;
    virtual int sysctlbyname(std::string_view name, void* buffer, size_t* size) const = 0;
};

// The processor load information: one tick record per logical processor, nothing on failure.
class ProcessorLoadPort {
public:
    virtual ~ProcessorLoadPort() = default;
    virtual std::optional<std::vector<ProcessorTicks>> processorLoadInfo() = 0;
};

// The 64-bit virtual-memory statistics, nothing on failure.
class VmStatisticsPort {
public:
    virtual ~VmStatisticsPort() = default;
    virtual std::optional<VmStatistics> hostStatistics64() const = 0;
};

// getloadavg's shape: fills up to `count` values, returns how many (or -1).
class LoadAvgPort {
public:
    virtual ~LoadAvgPort() = default;
    virtual int getloadavg(double loads[], int count) const = 0;
};

// Seconds since the machine started, as the process information reports it.
class SystemUptimePort {
public:
    virtual ~SystemUptimePort() = default;
    virtual double systemUptime() const = 0;
};

// A numeric system value by its dotted name; 0 when it cannot be read.
int64_t sysctlInt(const SysctlPort& sysctl, std::string_view name);
// A text system value by its dotted name; empty when it cannot be read.
std::string sysctlString(const SysctlPort& sysctl, std::string_view name);
// Seconds since the machine started.
double uptime(const SysctlPort& sysctl, const SystemUptimePort& fallback, const sys::Clock& clock);
// The 1-, 5- and 15-minute load averages; always three values.
std::vector<double> loadAverage(const LoadAvgPort& loads);

// The same, answered by the machine under `root`.
int64_t sysctlInt(const sys::SysRoot& root, std::string_view name);
std::string sysctlString(const sys::SysRoot& root, std::string_view name);
double uptime(const sys::SysRoot& root, const sys::Clock& clock = sys::SystemClock::instance());
std::vector<double> loadAverage(const sys::SysRoot& root);

} // namespace orvane
