#pragma once

#include "core/linux/Hwmon.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <optional>

namespace orvane::sys {

// The processors' thermal-throttle event counters: the sum of every CPU's core and package
// counts. The power-limit counters beside them are left out: they count power limits, not heat.
class ThrottleCounters {
public:
    explicit ThrottleCounters(SysRoot root, AttributeReader read = sysfsAttributeReader());

    // Nothing when no processor exposes the counters (VMs, most ARM machines).
    std::optional<std::uint64_t> total() const;

private:
    SysRoot root_;
    AttributeReader read_;
};

} // namespace orvane::sys
