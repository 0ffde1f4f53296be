#pragma once

#include "core/linux/SysRoot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::sys {

// The attributes of one /sys/class/power_supply entry that the battery reading uses, in
// the kernel's units. Each is absent when the driver does not expose it or the read fails.
struct PowerSupplyInfo {
    std::string name;
    std::string type;                 // "Battery", "Mains", "USB", "UPS", ...
    std::optional<std::string> scope; // "System" or "Device"; absent means System
    std::optional<std::string> status; // "Charging", "Discharging", "Full", "Not charging", "Unknown"
    std::optional<bool> online;
    std::optional<bool> present; // 0 for an empty battery bay
    std::optional<int64_t> capacity; // percent
    std::optional<int64_t> energyNow, energyFull, energyFullDesign; // µWh
    std::optional<int64_t> powerNow;                                 // µW
    std::optional<int64_t> chargeNow, chargeFull, chargeFullDesign; // µAh
    std::optional<int64_t> currentNow;                               // µA, negative on some drivers
    std::optional<int64_t> timeToEmptyNow, timeToFullNow;           // seconds
    std::optional<int64_t> voltageMax;                               // µV
    std::optional<int64_t> currentMax;                               // µA
    std::optional<int64_t> cycleCount;
    std::optional<int64_t> temp; // tenths of a degree Celsius

    bool operator==(const PowerSupplyInfo&) const = default;
};

// A decimal integer attribute with its trailing newline; anything else is absent.
std::optional<int64_t> parseAttributeInteger(std::string_view text);

// Builds one supply from its attribute files' contents, keyed by file name.
PowerSupplyInfo parsePowerSupply(const std::string& name, const std::map<std::string, std::string>& attributes);

// Reads /sys/class/power_supply.
class PowerSupply {
public:
    explicit PowerSupply(SysRoot root);

    // Every supply, sorted by name; empty when the class is missing.
    std::vector<PowerSupplyInfo> supplies() const;

private:
    SysRoot root_;
};

} // namespace orvane::sys
