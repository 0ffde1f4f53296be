#pragma once

#include "core/linux/PowerSupply.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/BatterySource.h"

#include <vector>

namespace orvane {

// The power sources of /sys/class/power_supply: the system batteries folded into one
// internal battery (a laptop with two packs shows one battery), accessories and UPSes as
// sources of their own kind.
std::vector<std::optional<PowerSourceDescription>>
powerSourceDescriptions(const std::vector<sys::PowerSupplyInfo>& supplies);

// An online USB-PD or similar supply that states its maximum voltage and current.
std::optional<PowerAdapterDetails> powerAdapterDetails(const std::vector<sys::PowerSupplyInfo>& supplies);

// Wear and temperature of the system batteries taken together; nothing without one.
std::optional<BatteryRegistryEntry> batteryRegistryEntry(const std::vector<sys::PowerSupplyInfo>& supplies);

// The battery sampler's answers on Linux. The adapter and the registry entry come from
// the same reading of the class as the latest power sources, so one sample sees one state.
class LinuxBatterySource final : public BatterySource {
public:
    explicit LinuxBatterySource(sys::SysRoot root);

    std::optional<std::vector<std::optional<PowerSourceDescription>>> powerSources() override;
    std::optional<PowerAdapterDetails> externalPowerAdapterDetails() override;
    std::optional<BatteryRegistryEntry> batteryRegistryEntry() override;

private:
    sys::PowerSupply powerSupply_;
    std::vector<sys::PowerSupplyInfo> supplies_;
};

} // namespace orvane
