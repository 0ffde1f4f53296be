/*
 * Each copyServices call builds its hwmon and thermal zone readers anew and merges what they read
 * into one list, chip channels ahead of zones.
 */
#include "core/sampling/TemperatureServices.h"

#include "core/linux/ThermalZones.h"
#include "core/sampling/SensorNaming.h"

#include <algorithm>

namespace orvane {

SysfsTemperatureServices::SysfsTemperatureServices(sys::SysRoot root, sys::AttributeReader read)
    : root_(std::move(root)), read_(std::move(read))
{
}

std::optional<std::vector<TemperatureService>> SysfsTemperatureServices::copyServices()
{
    const auto chips = sys::Hwmon(root_, read_).chips();
    // Taken from all chips, the skipped one included, since channel and zone names both depend on
    // it.
    const SensorContext context = sensorContext(chips);

    std::vector<TemperatureService> services;
    for (const auto& chip : chips) {
        if (chip.name == "applesmc")
            continue;
        for (const auto& channel : chip.temperatures)
            services.push_back({hwmonSensorName(chip, channel, context), channel.celsius});
    }
    const auto isChip = [&](const std::string& name) {
        return std::any_of(chips.begin(), chips.end(), [&](const sys::HwmonChip& chip) { return chip.name == name; });
    };
    for (const auto& zone : sys::ThermalZones(root_, read_).zones()) {
        // Without this test, a sensor exposed both ways would be listed twice.
        if (!isChip(hwmonFormOfZoneType(zone.type)))
            services.push_back({zoneSensorName(zone.type, context), zone.celsius});
    }
    // With no chips or zones this is an empty list, not nullopt.
    return services;
}

} // namespace orvane
