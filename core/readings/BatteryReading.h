#pragma once

#include <optional>

namespace orvane {

// The internal battery; the default value stands for a machine without one.
struct BatteryReading {
    bool present = false;
    double percent = 0; // charge as a fraction
    bool charging = false;
    bool onAC = false;
    std::optional<int> minutesLeft;  // to full while charging, to empty otherwise; only when 1 or more
    std::optional<int> cycles;
    std::optional<double> health;    // maximum capacity relative to design, capped at 1
    std::optional<int> adapterWatts;
    std::optional<double> temperature; // degrees Celsius

    bool operator==(const BatteryReading&) const = default;
};

} // namespace orvane
