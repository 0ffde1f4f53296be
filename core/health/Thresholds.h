#pragma once

#include <optional>
#include <string>

namespace orvane {

// The health engine's limits. Nothing is validated or clamped: the engine uses what it gets.
struct Thresholds {
    double cpuWarn = 0.8;     // total load at or above it starts the warning timer
    double cpuWarnSec = 30;   // seconds the load must stay there for a warning
    double cpuBad = 0.95;     // total load at or above it starts the bad timer
    double cpuBadSec = 60;    // seconds the load must stay there for a bad verdict
    double diskWarn = 0.9;    // used fraction of the startup volume
    double diskBad = 0.97;
    double batteryWarn = 0.2; // charge fraction, below it off mains power
    double batteryBad = 0.1;

    // Floating-point equality, so a record holding a NaN equals nothing.
    bool operator==(const Thresholds&) const = default;
};

// The stored form: a JSON object with one number per field name.
std::string encodeThresholds(const Thresholds& thresholds);

// All eight keys must be present and numbers, or the record is unreadable as a whole;
// other keys are ignored.
std::optional<Thresholds> decodeThresholds(const std::string& text);

} // namespace orvane
