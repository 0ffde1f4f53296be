#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane::sys {

// The 10-second averages of /proc/pressure/memory: the share of time, in percent, in which
// some tasks, or all of them, stalled waiting for memory.
struct MemoryStall {
    double someAvg10 = 0;
    double fullAvg10 = 0;
};

// Nothing when the `some` line is missing or garbled.
std::optional<MemoryStall> parsePressure(std::string_view text);

class Pressure {
public:
    explicit Pressure(const SysRoot& root) : file_(root.at("/proc/pressure/memory")) {}
    // Nothing when the kernel has no pressure information (CONFIG_PSI off or psi=0).
    std::optional<MemoryStall> memory() const;

private:
    KeptFile file_;
};

// The limits of the pressure levels. First estimates, to be tuned from real machines: a stall
// of 10 % of a window is the level low-memory monitors act on; the availability limits catch
// kernels without pressure information.
namespace pressure_limits {
inline constexpr double criticalFullStall = 10.0; // percent of the last 10 s
inline constexpr double warningSomeStall = 10.0;
inline constexpr double criticalAvailable = 0.05; // MemAvailable / MemTotal
inline constexpr double warningAvailable = 0.10;
} // namespace pressure_limits

inline constexpr int pressureNormal = 1;
inline constexpr int pressureWarning = 2;
inline constexpr int pressureCritical = 4;

// The memory pressure level (1, 2 or 4) from the stall averages, when there are any, and the
// available share of memory, when the kernel reports it.
int memoryPressureLevel(const std::optional<MemoryStall>& stall, std::optional<uint64_t> availableKb, uint64_t totalKb);

} // namespace orvane::sys
