/*
 * Reads system integers, strings, uptime and load averages through small ports, each with an
 * overload that builds the port from a system root. A failed read becomes a default instead of an
 * error: 0, an empty string, three zeros or, for uptime, the fallback port's answer. A caller
 * therefore cannot tell a failure from a real zero or empty value.
 */
#include "core/sampling/SystemInfo.h"

#include "core/format/Utf8.h"
#include "core/linux/LoadAvg.h"
#include "core/linux/Sysctl.h"
#include "core/linux/Uptime.h"

#include <cstring>

namespace orvane {

int64_t sysctlInt(const SysctlPort& sysctl, std::string_view name)
{
    unsigned char buffer[8] = {};
    size_t size = sizeof buffer;
    if (sysctl.sysctlbyname(name, buffer, &size) != 0)
        return 0;
    // Widened through a signed type, so a 4-byte -1 stays -1 instead of becoming 4294967295.
    if (size == 4) {
        int32_t narrow = 0;
        std::memcpy(&narrow, buffer, sizeof narrow);
        return narrow;
    }
    int64_t wide = 0;
    std::memcpy(&wide, buffer, sizeof wide);
    return wide;
}

std::string sysctlString(const SysctlPort& sysctl, std::string_view name)
{
    // The first call asks only for the size, the second fills a buffer of that size.
    size_t size = 0;
    if (sysctl.sysctlbyname(name, nullptr, &size) != 0 || size == 0)
        return {};
    std::string buffer(size, '\0');
    if (sysctl.sysctlbyname(name, buffer.data(), &size) != 0)
        return {};
    // A value without a zero byte is taken whole.
    const std::string_view value(buffer.data(), std::min(size, buffer.size()));
    return sanitizedName(value.substr(0, value.find('\0')));
}

double uptime(const SysctlPort& sysctl, const SystemUptimePort& fallback, const sys::Clock& clock)
{
    BootTime boot;
    size_t size = sizeof boot;
    if (sysctl.sysctlbyname("kern.boottime", &boot, &size) != 0)
        return fallback.systemUptime();
    // Boot time is a wall clock moment, so the wall clock is subtracted from, not the monotonic
    // one. Only its whole seconds are used.
    const double now = std::chrono::duration<double>(clock.wall().time_since_epoch()).count();
    return now - double(boot.tv_sec);
}

std::vector<double> loadAverage(const LoadAvgPort& loads)
{
    double values[3] = {};
    // A partial answer is discarded, so the result has three entries in either case.
    if (loads.getloadavg(values, 3) != 3)
        return {0, 0, 0};
    return {values[0], values[1], values[2]};
}

int64_t sysctlInt(const sys::SysRoot& root, std::string_view name) { return sysctlInt(sys::Sysctl(root), name); }

std::string sysctlString(const sys::SysRoot& root, std::string_view name) { return sysctlString(sys::Sysctl(root), name); }

// The temporary ports live until the call returns, which is long enough because the result is a
// plain number.
double uptime(const sys::SysRoot& root, const sys::Clock& clock) { return uptime(sys::Sysctl(root), sys::Uptime(root), clock); }

std::vector<double> loadAverage(const sys::SysRoot& root) { return loadAverage(sys::LoadAvg(root)); }

} // namespace orvane
