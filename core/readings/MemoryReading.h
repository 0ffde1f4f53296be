/*
 * Holds one memory sample as plain values that compare as a whole, with a pressure level converted
 * from a raw number.
 */
#pragma once

#include <cstdint>
#include <optional>

namespace orvane {

enum class MemoryPressure : int { normal = 1, warning = 2, critical = 4 };

constexpr std::optional<MemoryPressure> memoryPressureFromRaw(int raw)
{
    // The levels have a gap, so each is matched by itself: 3 gives nothing, where a cast would
    // make an unnamed level.
    switch (raw) {
    case 1: return MemoryPressure::normal;
    case 2: return MemoryPressure::warning;
    case 4: return MemoryPressure::critical;
    default: return std::nullopt;
    }
}

// One memory sample; every count is in bytes.
struct MemoryReading {
    uint64_t total = 0;
    uint64_t used = 0; // app + wired + compressed, never more than total
    uint64_t app = 0;
    uint64_t wired = 0;
    uint64_t compressed = 0;
    uint64_t cached = 0;
    uint64_t free = 0;
    uint64_t swapUsed = 0;
    uint64_t swapTotal = 0;
    MemoryPressure pressure = MemoryPressure::normal;

    // A default reading has a total of 0 and gives 0 instead of a division by zero.
    double usedFraction() const { return total == 0 ? 0.0 : double(used) / double(total); }

    bool operator==(const MemoryReading&) const = default;
};

} // namespace orvane
