#pragma once

#include "core/linux/Clock.h"
#include "core/linux/Hwmon.h"
#include "core/linux/SysRoot.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace orvane::sys {

// The processors' thermal-throttle event counters: the sum of every CPU's core and package
// counts. The power-limit counters beside them are left out: they count power limits, not heat.
// Every CPU is walked again once `rescanAfter` has passed (by default on every read) or when
// a counter found before stops answering; in between only the counters found are read.
class ThrottleCounters {
public:
    explicit ThrottleCounters(SysRoot root, AttributeReader read = sysfsAttributeReader(),
                              const Clock& clock = SystemClock::instance(), std::chrono::nanoseconds rescanAfter = {});

    // Nothing when no processor exposes the counters (VMs, most ARM machines).
    std::optional<std::uint64_t> total() const;

private:
    // Reads every CPU's counters and keeps the paths of those that answered.
    std::optional<std::uint64_t> scan() const;

    SysRoot root_;
    AttributeReader read_;
    const Clock* clock_;
    std::chrono::nanoseconds rescanAfter_;
    mutable std::vector<std::filesystem::path> counters_;
    mutable std::optional<std::chrono::nanoseconds> scannedAt_;
};

} // namespace orvane::sys
