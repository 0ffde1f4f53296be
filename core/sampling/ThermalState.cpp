#include "core/sampling/ThermalState.h"

#include "core/sampling/SensorNaming.h"
#include "core/sampling/SensorsSampler.h"

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

// First estimates, to be tuned from real machines; every limit of the rules lives here.
// Firmware writes 0 or below for a trip or limit it does not use, and huge values such as
// NVMe's 65261.85 °C for "no threshold": neither is a temperature anything reaches.
constexpr double kLimitDisabledAtOrBelow = 0;
constexpr double kLimitDisabledAtOrAbove = 200;
// The throttle counters only move while the processor is throttled; a rise this recent means
// it is still hot enough to be throttled.
constexpr std::chrono::seconds kThrottleWindow{10};
// Zones, chips and throttle counters appear with drivers and hotplugged CPUs, rarely; listing
// them every second costs more than reading the few there are, and nothing on most VMs.
constexpr std::chrono::seconds kRelistInterval{60};

bool enabled(double limit)
{
    return limit > kLimitDisabledAtOrBelow && limit < kLimitDisabledAtOrAbove;
}

bool reaches(double celsius, const std::optional<double>& limit)
{
    return limit && enabled(*limit) && celsius >= *limit;
}

// Whether the zone is at or above its lowest enabled trip of one of the given types.
bool atTrip(const sys::ThermalZone& zone, std::initializer_list<sys::TripType> types)
{
    double lowest = std::numeric_limits<double>::infinity();
    for (const auto& trip : zone.trips) {
        if (std::find(types.begin(), types.end(), trip.type) != types.end() && enabled(trip.celsius))
            lowest = std::min(lowest, trip.celsius);
    }
    return zone.celsius >= lowest;
}

bool critical(const ThermalObservations& seen)
{
    return std::any_of(seen.zones.begin(), seen.zones.end(),
                       [](const auto& zone) { return atTrip(zone, {sys::TripType::critical, sys::TripType::hot}); }) ||
           std::any_of(seen.channels.begin(), seen.channels.end(),
                       [](const auto& channel) { return channel.critAlarm || reaches(channel.celsius, channel.critCelsius); });
}

bool serious(const ThermalObservations& seen)
{
    const auto throttling = [](const sys::CoolingDevice& device) {
        return (device.type == "Processor" || device.type == "intel_powerclamp") && device.curState > 0;
    };
    const auto hotDevice = [](const ThermalChannel& channel) {
        return !channel.processor && (channel.maxAlarm || reaches(channel.celsius, channel.maxCelsius));
    };
    return seen.throttledRecently ||
           std::any_of(seen.zones.begin(), seen.zones.end(),
                       [](const auto& zone) { return atTrip(zone, {sys::TripType::passive}); }) ||
           std::any_of(seen.coolingDevices.begin(), seen.coolingDevices.end(), throttling) ||
           std::any_of(seen.channels.begin(), seen.channels.end(), hotDevice);
}

bool fair(const ThermalObservations& seen)
{
    const auto hotProcessor = [](const ThermalChannel& channel) {
        return channel.processor && reaches(channel.celsius, channel.maxCelsius);
    };
    return std::any_of(seen.zones.begin(), seen.zones.end(),
                       [](const auto& zone) { return atTrip(zone, {sys::TripType::active}); }) ||
           std::any_of(seen.channels.begin(), seen.channels.end(), hotProcessor);
}

} // namespace

ThermalLevel thermalLevel(const ThermalObservations& observations)
{
    if (critical(observations))
        return ThermalLevel::critical;
    if (serious(observations))
        return ThermalLevel::serious;
    if (fair(observations))
        return ThermalLevel::fair;
    return ThermalLevel::nominal;
}

ThermalState::ThermalState(sys::SysRoot root, const sys::Clock& clock, sys::AttributeReader read)
    : hwmon_(root, read, clock, kRelistInterval)
    , zones_(root, read, clock, kRelistInterval)
    , throttle_(root, read, clock, kRelistInterval)
    , clock_(clock)
{
}

bool ThermalState::throttledRecently()
{
    const auto total = throttle_.total();
    const auto now = clock_.boottime();
    if (total && lastThrottleTotal_ && *total > *lastThrottleTotal_)
        lastThrottleRise_ = now;
    lastThrottleTotal_ = total;
    return lastThrottleRise_ && now - *lastThrottleRise_ <= kThrottleWindow;
}

ThermalLevel ThermalState::thermalState()
{
    ThermalObservations seen;
    seen.zones = zones_.zones();
    seen.coolingDevices = zones_.coolingDevices();
    seen.throttledRecently = throttledRecently();

    const auto chips = hwmon_.chips();
    const SensorContext context = sensorContext(chips);
    for (const auto& chip : chips) {
        for (const auto& channel : chip.temperatures) {
            const bool processor = isProcessorChip(chip.name) || isCPUSensor(hwmonSensorName(chip, channel, context));
            seen.channels.push_back({processor, channel.celsius, channel.maxCelsius, channel.critCelsius,
                                     channel.maxAlarm, channel.critAlarm});
        }
    }
    return thermalLevel(seen);
}

} // namespace orvane
