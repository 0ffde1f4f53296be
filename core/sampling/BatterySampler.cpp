/*
 * Builds one battery reading from the answers of a BatterySource. sample() asks for the power
 * sources first and goes on to the adapter and the registry entry only once an internal battery is
 * found. The helpers fill the same reading in turn, and a value the source does not give keeps its
 * default.
 */
#include "core/sampling/BatterySampler.h"

#include "core/sampling/LinuxBatterySource.h"

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

int clampedInt(int64_t value)
{
    // Clamping comes before the narrowing, so a value beyond the range of int ends at its nearest
    // limit.
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void readSource(const PowerSourceDescription& source, BatteryReading& reading)
{
    reading.present = true;
    // A missing maximum counts as 100, so a current capacity of 80 alone reads as 0.8.
    const int64_t max = source.maxCapacity.value_or(100);
    reading.percent = max <= 0 ? 0.0 : double(source.currentCapacity.value_or(0)) / double(max);
    reading.charging = source.isCharging.value_or(false);
    reading.onAC = source.powerSourceState == "AC Power";
    const auto minutes = reading.charging ? source.timeToFullCharge : source.timeToEmpty;
    if (minutes && *minutes >= 1)
        reading.minutesLeft = clampedInt(*minutes);
}

void readRegistry(const BatteryRegistryEntry& entry, BatteryReading& reading)
{
    if (entry.cycleCount)
        reading.cycles = clampedInt(*entry.cycleCount);
    if (entry.designCapacity && *entry.designCapacity >= 1) {
        // The raw capacity wins whenever it is present; maxCapacity only stands in for a missing
        // one.
        const auto raw = entry.appleRawMaxCapacity ? entry.appleRawMaxCapacity : entry.maxCapacity;
        // At 100 or below, health stays absent. With a design capacity of 5000, 4500 gives 0.9 and
        // 5200 is capped at 1.
        if (raw && *raw > 100)
            reading.health = std::min(double(*raw) / double(*entry.designCapacity), 1.0);
    }
    if (entry.temperature && *entry.temperature >= 1)
        reading.temperature = double(*entry.temperature) / 100.0;
}

} // namespace

BatterySampler::BatterySampler(sys::SysRoot root) : BatterySampler(std::make_unique<LinuxBatterySource>(std::move(root)))
{
}

BatterySampler::BatterySampler(std::unique_ptr<BatterySource> source) : source_(std::move(source)) {}

BatteryReading BatterySampler::sample()
{
    BatteryReading reading;
    const auto sources = source_->powerSources();
    if (!sources || sources->empty())
        return {};

    // Every internal battery sets the values again: the last one gives them.
    for (const auto& source : *sources)
        if (source && source->type == "InternalBattery")
            readSource(*source, reading);
    // A machine with only a UPS or an accessory ends here, as one without a battery.
    if (!reading.present)
        return {};

    if (const auto adapter = source_->externalPowerAdapterDetails(); adapter && adapter->watts)
        reading.adapterWatts = clampedInt(*adapter->watts);

    if (const auto entry = source_->batteryRegistryEntry())
        readRegistry(*entry, reading);
    return reading;
}

} // namespace orvane
