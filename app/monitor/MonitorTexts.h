#pragma once

#include "core/readings/BatteryReading.h"
#include "core/readings/CPUReading.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The load averages with two decimals and a point in every language: "1.52 · 1.87 · 2.03".
QString loadText(const std::vector<double>& loadAvg);
// The number of logical processors, or "8 performance + 4 efficiency" on a hybrid processor.
QString coresText(const CPUReading& cpu);
// "charging", "on power" or "—".
QString batteryStateText(const BatteryReading& battery);
// "1799 rpm" with the fraction dropped; "—" for a speed that is not a finite number a 64-bit
// integer can hold, which a misreading driver can produce.
QString fanSpeedText(double rpm);

// A measured latency rounded to whole milliseconds, "13 ms"; "—" when there is none.
QString latencyText(std::optional<double> milliseconds);
// What the machine is connected through: "offline" without a primary interface (whatever
// Wi-Fi name is still known), else the kind's label and, when a Wi-Fi name is known,
// " «name»" after it, the name on one line.
QString connectionText(const std::string& interface, const QString& label, const std::optional<QString>& ssid);
// A label of a rate chart's value axis: rateText, but none for a rate between 0 and 1 byte a
// second written in bytes. Bytes are written whole, so the middle mark of a quiet chart
// (0.5 B/s) would read 1 B/s like the top one; it keeps its grid line without a label.
QString rateMark(double bytesPerSecond);
// The top of every temperature chart, and a label of its value axis, in degrees Celsius
// whatever scale the user chose: the charts keep their scale of 0 … 110 °C.
inline constexpr double chartTopCelsius = 110;
QString celsiusMark(double celsius);
// An application's rates, "↓ 1.5 KB/s  ↑ 200 bytes/s".
QString appRateText(double downPerSec, double upPerSec);

} // namespace orvane
