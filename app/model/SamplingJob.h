#pragma once

#include "app/model/AppTraffic.h"
#include "app/model/Samplers.h"
#include "core/health/Module.h"
#include "core/health/Snapshot.h"
#include "core/linux/Clock.h"
#include "core/readings/ProcInfo.h"

#include <optional>
#include <set>
#include <vector>

namespace orvane {

// What a tick hands to the sampling thread: copies only, taken on the main thread.
struct SamplingInputs {
    std::set<Module> enabled;
    bool detailed = false;
    Snapshot previous;
    bool sensorsDue = false;
    bool processesDue = false;
    bool trafficDue = false;
    double interval = 1; // seconds, as the settings hold it
};

// What the sampling thread hands back for publishing.
struct SamplingResult {
    Snapshot snapshot;
    std::optional<std::vector<ProcInfo>> apps;          // only when the processes were due
    std::optional<std::vector<AppTraffic>> appTraffic; // only when the traffic was due; may be empty
    double interval = 1;
};

// Measures what the tick found due and carries every other reading over from the previous
// snapshot. Runs on the sampling thread; the snapshot is dated by `clock` when the job starts.
SamplingResult sampleAll(Samplers& samplers, const SamplingInputs& inputs, const sys::Clock& clock);

} // namespace orvane
