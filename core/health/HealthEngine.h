#pragma once

#include "core/health/Module.h"
#include "core/health/ModuleHealth.h"
#include "core/health/Snapshot.h"
#include "core/health/Thresholds.h"

#include <chrono>
#include <optional>
#include <set>
#include <vector>

namespace orvane {

// Turns snapshots into per-module verdicts. It keeps two timers, so a processor verdict
// needs the load to last: keep one engine for the life of the process and evaluate through it.
class HealthEngine {
public:
    Thresholds thresholds; // replacing them leaves the timers alone

    // At most one verdict per enabled module, in module order. The timers move even for
    // an empty enabled set. Durations are measured between snapshot dates.
    std::vector<ModuleHealth> evaluate(const Snapshot& snapshot, const std::set<Module>& enabled);

private:
    using TimePoint = std::chrono::system_clock::time_point;

    void updateTimers(const Snapshot& snapshot);
    ModuleHealth cpuHealth(const Snapshot& snapshot) const;

    std::optional<TimePoint> cpuHighSince;     // start of the current run at or above cpuWarn
    std::optional<TimePoint> cpuVeryHighSince; // likewise for cpuBad
};

} // namespace orvane
