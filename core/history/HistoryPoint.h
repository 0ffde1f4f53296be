#pragma once

#include <chrono>
#include <optional>

namespace orvane {

// One minute of history.
struct HistoryPoint {
    std::chrono::system_clock::time_point t; // the date of the snapshot that closed the minute
    double cpu = 0;                          // mean total processor load (fraction)
    double mem = 0;                          // mean used-memory fraction
    double disk = 0;                         // used fraction of the startup volume at the close
    std::optional<double> battery;           // charge fraction at the close; absent without a battery
    double down = 0;                         // mean download rate, bytes per second
    double up = 0;                           // mean upload rate, bytes per second
    std::optional<double> temp;              // processor temperature at the close, degrees Celsius

    bool operator==(const HistoryPoint&) const = default;
};

} // namespace orvane
