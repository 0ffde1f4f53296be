#pragma once

#include "core/readings/BatteryReading.h"
#include "core/readings/CPUReading.h"

#include <QString>

#include <vector>

namespace orvane {

// The load averages with two decimals and a point in every language: "1.52 · 1.87 · 2.03".
QString loadText(const std::vector<double>& loadAvg);
// The number of logical processors, or "8 performance + 4 efficiency" on a hybrid processor.
QString coresText(const CPUReading& cpu);
// "charging", "on power" or "—".
QString batteryStateText(const BatteryReading& battery);
// The thermal state word, with states outside 0 … 3 taken as the nearest end.
QString thermalText(int thermal);
// "1799 rpm" with the fraction dropped; "—" for a speed that is not a finite number a 64-bit
// integer can hold, which a misreading driver can produce.
QString fanSpeedText(double rpm);

} // namespace orvane
