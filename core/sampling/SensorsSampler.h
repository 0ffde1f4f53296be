#pragma once

#include "core/linux/SysRoot.h"
#include "core/readings/SensorsReading.h"
#include "core/sampling/SMC.h"
#include "core/sampling/TemperatureServices.h"
#include "core/sampling/ThermalState.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The summaries' literal, case-sensitive name tests.
bool isCPUSensor(std::string_view name);
bool isGPUSensor(std::string_view name);
bool isSSDSensor(std::string_view name);

// Each name with the arithmetic mean of its values, in the map's order.
std::vector<SensorValue> averagedByName(const std::map<std::string, std::vector<double>>& values);

// Temperatures, their processor / graphics / storage summaries, fans and the thermal state.
// Not safe for concurrent use: the model calls it from its sampler queue only.
class SensorsSampler {
public:
    // Reads the machine under `root`; `thermalState` is shared with the carried-over sensors path.
    SensorsSampler(const sys::SysRoot& root, ThermalStateProvider& thermalState);
    // `hid` may be null: the event-system client could not be created.
    SensorsSampler(SMC smc, std::unique_ptr<TemperatureServices> hid, ThermalStateProvider& thermalState);

    SensorsReading sample(bool full);

private:
    std::vector<SensorValue> hidTemperatures();

    SMC smc;
    std::unique_ptr<TemperatureServices> hid;
    ThermalStateProvider& thermalState_;
};

} // namespace orvane
