#pragma once

#include "core/history/HistoryPoint.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvane {

// Bytes downloaded and uploaded in one month.
using MonthTraffic = std::array<uint64_t, 2>;

// The whole content of the history file.
struct HistoryFile {
    std::vector<HistoryPoint> points;            // oldest first
    std::map<std::string, MonthTraffic> monthly; // by month key, "2025-03"

    bool operator==(const HistoryFile&) const = default;
};

} // namespace orvane
