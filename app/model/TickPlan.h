#pragma once

#include <cstdint>

namespace orvane {

// What one tick sees when it decides what to measure.
struct TickInputs {
    int64_t n = 0;               // the tick counter, already raised for this tick
    bool detailed = false;       // the popover or the monitor window is shown
    bool trafficWanted = false;  // the monitor window is shown
    bool sensorsEnabled = false;
    bool networkEnabled = false;
    bool ping = false;           // the latency setting
    bool wifiName = false;       // the Wi-Fi name setting
    double publishedCpuTotal = 0;
    double interval = 1;         // seconds, as the timer uses it
};

// The cadence flags of one tick.
struct TickPlan {
    bool processesDue = false;
    bool sensorsDue = false;
    bool trafficDue = false;
    bool latencyDue = false;
    bool wifiDue = false;

    bool operator==(const TickPlan&) const = default;
};

TickPlan planTick(const TickInputs& in);

// The period the timer runs at: the stored interval clamped to 0.5-60 s, 1 s when it is not
// a finite number. A synced settings file can hold anything; the stored value is left alone.
double timerInterval(double stored);

} // namespace orvane
