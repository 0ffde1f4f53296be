#pragma once

#include "core/linux/Clock.h"
#include "core/linux/DirectoryListing.h"
#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The properties of a supply's uevent text keyed by their attribute file names
// ("POWER_SUPPLY_ENERGY_NOW=32240000" gives energy_now → "32240000"). Nothing when the text has no
// POWER_SUPPLY_NAME: the kernel leaves the file empty when one property fails to answer.
std::optional<std::map<std::string, std::string>> parsePowerSupplyUevent(std::string_view text);

// The attributes the battery reading uses, each read from its own file in a supply's directory:
// the way for a supply whose uevent cannot be read.
std::map<std::string, std::string> readPowerSupplyAttributeFiles(const std::filesystem::path& dir);

// Reads /sys/class/power_supply. The class is listed again once `relistAfter` has passed, so an
// accessory that comes shows within that time (one that goes leaves a supply without readings
// until then); each listed supply is read from its uevent file, kept open between calls, falling
// back to its attribute files on a call where that cannot be used. Not safe for concurrent use.
class PowerSupply {
public:
    static constexpr std::chrono::seconds relistAfter{5};

    explicit PowerSupply(SysRoot root, const Clock& clock = SystemClock::instance());

    // Every supply, sorted by name; empty when the class is missing.
    std::vector<PowerSupplyInfo> supplies() const;

private:
    // What is kept of one listed supply between calls.
    struct KeptSupply {
        explicit KeptSupply(std::filesystem::path uevent) : uevent(std::move(uevent)) {}

        KeptFile uevent;
        // Type and scope read from their files, for a uevent that leaves them out.
        std::map<std::string, std::optional<std::string>> unchanging;
    };

    void forgetAllBut(const std::vector<std::string>& sortedNames) const;
    std::map<std::string, std::string> attributesOf(const std::string& name) const;

    SysRoot root_;
    mutable DirectoryListing listing_;
    mutable std::map<std::string, KeptSupply> kept_;
};

} // namespace orvane::sys
