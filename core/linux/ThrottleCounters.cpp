#include "core/linux/ThrottleCounters.h"

namespace orvane::sys {

ThrottleCounters::ThrottleCounters(SysRoot root, AttributeReader read) : root_(std::move(root)), read_(std::move(read))
{
}

std::optional<std::uint64_t> ThrottleCounters::total() const
{
    std::optional<std::uint64_t> sum;
    for (const auto& [cpu, dir] : numberedEntries(root_.at("/sys/devices/system/cpu"), "cpu")) {
        for (const char* counter : {"core_throttle_count", "package_throttle_count"}) {
            const auto text = read_(dir / "thermal_throttle" / counter);
            const auto value = text ? parseSysfsInteger(*text) : std::nullopt;
            if (value && *value >= 0)
                sum = sum.value_or(0) + static_cast<std::uint64_t>(*value);
        }
    }
    return sum;
}

} // namespace orvane::sys
