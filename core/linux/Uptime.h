#pragma once

#include "core/linux/SysRoot.h"
#include "core/sampling/SystemInfo.h"

#include <optional>
#include <string_view>

namespace orvane::sys {

// The first field of /proc/uptime: seconds since boot, suspended time included.
std::optional<double> parseUptime(std::string_view text);

class Uptime final : public SystemUptimePort {
public:
    explicit Uptime(SysRoot root) : root_(std::move(root)) {}
    // 0 when the file cannot be read.
    double systemUptime() const override;

private:
    SysRoot root_;
};

} // namespace orvane::sys
