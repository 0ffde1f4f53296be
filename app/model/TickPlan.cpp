/*
 * Derives what one tick measures from the tick counter and the settings alone, with no state kept
 * between calls.
 */
#include "app/model/TickPlan.h"

#include <algorithm>
#include <cmath>

namespace orvane {

TickPlan planTick(const TickInputs& in)
{
    TickPlan plan;
    // True on ticks 1, 6, 11 and so on, so the first tick already measures.
    const bool fifth = in.n % 5 == 1;
    if (in.detailed) {
        plan.processesDue = true;
        plan.sensorsDue = in.sensorsEnabled;
    } else {
        plan.processesDue = fifth || in.publishedCpuTotal > 0.5;
        plan.sensorsDue = in.sensorsEnabled && fifth;
    }
    plan.trafficDue = in.trafficWanted && in.n % 2 == 0;

    if (in.ping && in.networkEnabled) {
        // About every 30 seconds, the first probe on the first tick.
        const auto k = static_cast<int64_t>(std::trunc(30.0 / in.interval));
        plan.latencyDue = k > 0 && in.n % k == 1;
    }
    plan.wifiDue = in.wifiName && in.n % 10 == 1;
    return plan;
}

double timerInterval(double stored)
{
    // Clamping would return a NaN unchanged, because comparisons with it are false.
    if (!std::isfinite(stored))
        return 1.0;
    return std::clamp(stored, 0.5, 60.0);
}

} // namespace orvane
