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

// The system's thermal state, worst last. Its number is what the texts are keyed by
// ("v.thermal.2") and what a level outside the four is clamped against.
enum class ThermalLevel { nominal = 0, fair = 1, serious = 2, critical = 3 };

struct SensorsReading {
    std::optional<double> cpuTemp;
    std::optional<double> gpuTemp;
    std::optional<double> ssdTemp;
    std::vector<SensorValue> temps; // every temperature, by name; only in a full sample
    std::vector<SensorValue> fans;
    ThermalLevel thermal = ThermalLevel::nominal;

    bool operator==(const SensorsReading&) const = default;
};

} // namespace orvane
