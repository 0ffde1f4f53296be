#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One power source as the battery sampler reads it, filled from /sys/class/power_supply by
// LinuxBatterySource; each value may be absent.
struct PowerSourceDescription {
    std::optional<std::string> type; // "InternalBattery", "Accessory", "UPS"
    std::optional<int64_t> currentCapacity;
    std::optional<int64_t> maxCapacity;
    std::optional<bool> isCharging;
    std::optional<std::string> powerSourceState; // "AC Power", "Battery Power"
    std::optional<int64_t> timeToFullCharge;     // minutes
    std::optional<int64_t> timeToEmpty;          // minutes

    bool operator==(const PowerSourceDescription&) const = default;
};

struct PowerAdapterDetails {
    std::optional<int64_t> watts;

    bool operator==(const PowerAdapterDetails&) const = default;
};

// The battery's own record of its wear and temperature.
struct BatteryRegistryEntry {
    std::optional<int64_t> cycleCount;
    std::optional<int64_t> designCapacity;
    std::optional<int64_t> appleRawMaxCapacity;
    std::optional<int64_t> maxCapacity;
    std::optional<int64_t> temperature; // hundredths of a degree Celsius

    bool operator==(const BatteryRegistryEntry&) const = default;
};

// Where the battery sampler's answers come from.
class BatterySource {
public:
    virtual ~BatterySource() = default;

    // The power sources in the order the source lists them; nothing when there is no snapshot
    // or no list. An element is nothing when its description cannot be read.
    virtual std::optional<std::vector<std::optional<PowerSourceDescription>>> powerSources() = 0;

    // The connected power adapter, or nothing.
    virtual std::optional<PowerAdapterDetails> externalPowerAdapterDetails() = 0;

    // The internal battery's registry entry, or nothing when there is none.
    virtual std::optional<BatteryRegistryEntry> batteryRegistryEntry() = 0;
};

} // namespace orvane
