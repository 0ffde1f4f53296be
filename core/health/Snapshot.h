#pragma once

#include "core/linux/Clock.h"
#include "core/readings/BatteryReading.h"
#include "core/readings/CPUReading.h"
#include "core/readings/DiskReading.h"
#include "core/readings/MemoryReading.h"
#include "core/readings/NetworkReading.h"
#include "core/readings/ProcInfo.h"
#include "core/readings/SensorsReading.h"

#include <chrono>
#include <optional>

namespace orvane {

// One complete sample of the machine. A plain value: it is handed between threads by copy.
struct Snapshot {
    // Every reading at its default, dated now by the clock.
    Snapshot() : Snapshot(sys::SystemClock::instance()) {}
    explicit Snapshot(const sys::Clock& clock) : date(clock.wall()) {}
    explicit Snapshot(std::chrono::system_clock::time_point at) : date(at) {}

    CPUReading cpu;
    MemoryReading memory;
    DiskReading disk;
    BatteryReading battery;
    NetworkReading network;
    SensorsReading sensors;
    std::optional<ProcInfo> topApp; // the application with the highest processor share
    std::chrono::system_clock::time_point date;
};

} // namespace orvane
