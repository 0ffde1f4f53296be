#pragma once

#include <cstdint>
#include <vector>

namespace orvane {

// One processor sample: shares of all processors since the previous sample.
struct CPUReading {
    double total = 0;          // busy share, 0..1; user + system
    double user = 0;           // user plus nice
    double system = 0;
    std::vector<double> cores; // busy share per logical processor; empty without a previous sample
    int64_t perfCores = 0;     // 0 when the machine has no performance levels
    int64_t effCores = 0;
    std::vector<double> loadAvg{0, 0, 0}; // 1-, 5- and 15-minute load averages

    bool operator==(const CPUReading&) const = default;
};

} // namespace orvane
