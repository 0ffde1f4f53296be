#pragma once

#include "core/linux/Hwmon.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What the naming rules need to know about the machine as a whole.
struct SensorContext {
    bool hasCoretemp = false;
    bool hasProcessorChip = false; // coretemp, k10temp or zenpower
};

SensorContext sensorContext(const std::vector<sys::HwmonChip>& chips);

// The name a temperature channel goes by, chosen so that the sensors sampler's literal name
// tests pick out the processor, graphics and storage sensors: "CPU", "GPU edge", "SSD", ...
// Every other channel is named after its chip, which none of those tests can match.
std::string hwmonSensorName(const sys::HwmonChip& chip, const sys::HwmonTemperature& channel,
                            const SensorContext& context);

// The name of a thermal zone that is not also a hwmon chip.
std::string zoneSensorName(std::string_view zoneType, const SensorContext& context);

// A zone's type in the form the kernel gives its hwmon chip ("cpu-thermal" → "cpu_thermal").
std::string hwmonFormOfZoneType(std::string_view zoneType);

// Whether the channel belongs to a processor's own sensor chip.
bool isProcessorChip(std::string_view chip);

} // namespace orvane
