#pragma once

#include "app/model/TrafficSampler.h"
#include "core/linux/Clock.h"
#include "core/linux/ProcessRunner.h"
#include "core/linux/StatVfs.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/BatterySampler.h"
#include "core/sampling/CPUSampler.h"
#include "core/sampling/DiskSampler.h"
#include "core/sampling/MemorySampler.h"
#include "core/sampling/NetworkSampler.h"
#include "core/sampling/ProcessSampler.h"
#include "core/sampling/SensorsSampler.h"
#include "core/sampling/ThermalState.h"

#include <filesystem>
#include <memory>

namespace orvane {

// Every sampler of the machine under one root. They keep their state for the life of the
// process and are used only on the sampling thread once the model exists.
class Samplers {
public:
    // `runner` launches the traffic helper at `trafficTool`; the clock and the runner must
    // outlive the samplers.
    Samplers(const sys::SysRoot& root, const sys::Clock& clock, std::filesystem::path trafficTool, sys::ProcessRunner& runner);

    Samplers(const Samplers&) = delete;
    Samplers& operator=(const Samplers&) = delete;

    // Created on first use, since it opens the temperature and fan sources.
    SensorsSampler& sens();
    bool sensorsCreated() const { return sens_ != nullptr; }

private:
    sys::SysRoot root_;
    std::unique_ptr<sys::StatVfs> statVfs_;

public:
    CPUSampler cpu;
    MemorySampler mem;
    DiskSampler disk;
    BatterySampler bat;
    NetworkSampler net;
    ProcessSampler proc;
    AppTrafficSampler traffic;
    // Created with the others: a carried-over sensors reading needs the thermal state
    // without opening the sensors.
    ThermalState thermal;

private:
    std::unique_ptr<SensorsSampler> sens_;
};

} // namespace orvane
