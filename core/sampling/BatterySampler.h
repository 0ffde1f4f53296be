#pragma once

#include "core/linux/SysRoot.h"
#include "core/readings/BatteryReading.h"
#include "core/sampling/BatterySource.h"

#include <memory>

namespace orvane {

// Reads the internal battery afresh on every call.
class BatterySampler {
public:
    explicit BatterySampler(sys::SysRoot root);
    explicit BatterySampler(std::unique_ptr<BatterySource> source);

    BatteryReading sample();

private:
    std::unique_ptr<BatterySource> source_;
};

} // namespace orvane
