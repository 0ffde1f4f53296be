/*
 * Turns readings into the short strings the pages show. Words come from loc(), and a dash stands
 * for a value that is absent or cannot be shown.
 */
#include "app/monitor/MonitorTexts.h"

#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/text/OutsideText.h"
#include "app/text/TextChoices.h"

#include <cmath>

namespace orvane {

namespace {

const QString missingValue = QStringLiteral("—");

} // namespace

QString loadText(const std::vector<double>& loadAvg)
{
    QStringList parts;
    // A value that is not finite keeps its place as a dash, so the others do not shift: 1.5, NaN,
    // 2 gives "1.50 · — · 2.00". An empty list gives an empty string.
    for (double value : loadAvg)
        parts << (std::isfinite(value) ? QString::asprintf("%.2f", value) : missingValue);
    return parts.join(QStringLiteral(" · "));
}

QString coresText(const CPUReading& cpu)
{
    if (cpu.perfCores < 1)
        return QString::number(cpu.cores.size());
    return loc(QStringLiteral("pe"), {QString::number(cpu.perfCores), QString::number(cpu.effCores)});
}

QString batteryStateText(const BatteryReading& battery)
{
    // Charging is tested first, since a battery charging on AC would otherwise read as on power.
    if (battery.charging)
        return loc(QStringLiteral("v.charging"));
    if (battery.onAC)
        return loc(QStringLiteral("v.onac"));
    return missingValue;
}

QString fanSpeedText(double rpm)
{
    // 2^63 is the first value past the signed 64-bit range; it is exact as a double.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the integer's range is undefined behaviour, so this test must
    // precede the cast. 1799.9 passes and is cut to 1799.
    if (!std::isfinite(rpm) || rpm >= limit || rpm <= -limit)
        return missingValue;
    return loc(QStringLiteral("rpm"), {QString::number(static_cast<long long>(std::trunc(rpm)))});
}

QString latencyText(std::optional<double> milliseconds)
{
    const auto rounded = milliseconds ? roundedWhole(*milliseconds) : std::nullopt;
    // The dash covers both a missing measurement and one that roundedWhole() gives no number for.
    return rounded ? QString::number(*rounded) + QStringLiteral(" ms") : missingValue;
}

QString connectionText(const std::string& interface, const QString& label, const std::optional<QString>& ssid)
{
    if (interface.empty())
        return loc(QStringLiteral("v.offline"));
    if (!ssid)
        return label;
    return label + QStringLiteral(" «") + oneLine(*ssid) + QStringLiteral("»");
}

QString rateMark(double bytesPerSecond)
{
    // Both bounds are strict: 0 and 1 keep their labels, 0.5 gets none.
    if (!currentTextChoices().bits && bytesPerSecond > 0 && bytesPerSecond < 1)
        return {};
    return rateText(bytesPerSecond);
}

QString celsiusMark(double celsius) { return temperatureText(celsius, TemperatureScale::celsius); }

QString appRateText(double downPerSec, double upPerSec)
{
    return QStringLiteral("↓ ") + rateText(downPerSec) + QStringLiteral("  ↑ ") + rateText(upPerSec);
}

} // namespace orvane
