#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// One process, or one application after grouping; its identity in lists is its pid.
struct ProcInfo {
    int32_t pid = 0;   // after grouping, the pid of the group's first row
    std::string name;  // never empty
    double cpu = 0;    // share of ONE core since the previous sample; may exceed 1
    uint64_t memory = 0; // physical footprint in bytes

    bool operator==(const ProcInfo&) const = default;
};

} // namespace orvane
