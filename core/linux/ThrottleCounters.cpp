/*
 * Adds up throttle event counts, either by walking every CPU directory or by rereading the paths
 * the last walk kept. total() chooses between the two, and scan() refills the cached counters_ and
 * scannedAt_.
 */
#include "core/linux/ThrottleCounters.h"

namespace orvane::sys {

namespace {

std::optional<std::uint64_t> count(const AttributeReader& read, const std::filesystem::path& counter)
{
    const auto text = read(counter);
    const auto value = text ? parseSysfsInteger(*text) : std::nullopt;
    // A negative number would turn into a huge one in the unsigned cast, so it counts as
    // unreadable.
    if (!value || *value < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*value);
}

} // namespace

ThrottleCounters::ThrottleCounters(SysRoot root, AttributeReader read, const Clock& clock,
                                   std::chrono::nanoseconds rescanAfter)
    : root_(std::move(root)), read_(std::move(read)), clock_(&clock), rescanAfter_(rescanAfter)
{
}

std::optional<std::uint64_t> ThrottleCounters::total() const
{
    if (!scannedAt_ || clock_->boottime() - *scannedAt_ >= rescanAfter_)
        return scan();
    // With no paths kept, this stays empty and the answer is nothing until the next scan is due.
    std::optional<std::uint64_t> sum;
    for (const auto& counter : counters_) {
        const auto value = count(read_, counter);
        // The partial sum is dropped because the scan adds up every counter from the start.
        if (!value)
            return scan();
        sum = sum.value_or(0) + *value;
    }
    return sum;
}

std::optional<std::uint64_t> ThrottleCounters::scan() const
{
    scannedAt_ = clock_->boottime();
    counters_.clear();
    std::optional<std::uint64_t> sum;
    for (const auto& [cpu, dir] : numberedEntries(root_.at("/sys/devices/system/cpu"), "cpu")) {
        for (const char* name : {"core_throttle_count", "package_throttle_count"}) {
            const auto counter = dir / "thermal_throttle" / name;
            if (const auto value = count(read_, counter)) {
                counters_.push_back(counter);
                sum = sum.value_or(0) + *value;
            }
        }
    }
    return sum;
}

} // namespace orvane::sys
