#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A named measurement: degrees Celsius for a temperature, revolutions per minute for a fan.
struct SensorValue {
    std::string name;
    double value = 0;

    bool operator==(const SensorValue&) const = default;
};

struct SensorsReading {
    std::optional<double> cpuTemp;
    std::optional<double> gpuTemp;
    std::optional<double> ssdTemp;
    std::vector<SensorValue> temps; // every temperature, by name; only in a full sample
    std::vector<SensorValue> fans;
    int thermal = 0; // 0 nominal, 1 fair, 2 serious, 3 critical

    bool operator==(const SensorsReading&) const = default;
};

} // namespace orvane
