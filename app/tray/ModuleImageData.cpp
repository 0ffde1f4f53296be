/*
 * Turns the latest snapshot and the short series into what a tray image shows. miniData chooses a
 * module's value and chart, and valueText makes the text for that value. For the network and the
 * sensors the value is a negative marker, which tells valueText to read the rate or temperature
 * from the snapshot itself, so both calls need the same snapshot. miniEntries runs the two for
 * each module it keeps.
 */
#include "app/tray/ModuleImageData.h"

#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/text/TextChoices.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Read plus write bytes per second that fill a disk chart.
constexpr double diskChartCeiling = 200'000'000;
// Degrees Celsius that fill a temperature chart.
constexpr double temperatureChartCeiling = 110;

// Divides each value by the ceiling and, when capped, holds the result at 1: a disk sample of
// 300,000,000 gives 1.0, while an uncapped temperature of 121 gives 1.1.
std::vector<double> scaled(const std::vector<double>& values, double ceiling, bool capped)
{
    std::vector<double> result;
    result.reserve(values.size());
    for (const double v : values)
        result.push_back(capped ? std::min(v / ceiling, 1.0) : v / ceiling);
    return result;
}

double diskUsedFraction(const Snapshot& snapshot)
{
    const auto boot = snapshot.disk.boot();
    // A total of zero would mean a division by zero below, so it gives a used share of 0, as does
    // a missing boot volume.
    if (!boot || boot->total <= 0)
        return 0;
    return 1.0 - double(boot->free) / double(boot->total);
}

std::vector<double> networkChart(const Series& series)
{
    // Starts at 1 so that an idle or empty series still gives sumSeries a positive peak.
    double peak = 1;
    for (const double v : series.down)
        peak = std::max(peak, v);
    for (const double v : series.up)
        peak = std::max(peak, v);
    return sumSeries(series.down, series.up, peak);
}

QString shortLabel(Module module) { return loc(QStringLiteral("short.") + QString::fromLatin1(rawValue(module))); }

} // namespace

ModuleImageData miniData(Module module, const Snapshot& snapshot, const Series& series)
{
    ModuleImageData data{shortLabel(module), 0, {}};
    switch (module) {
    case Module::cpu:
        data.value = snapshot.cpu.total;
        data.series = series.cpu;
        break;
    case Module::memory:
        data.value = snapshot.memory.usedFraction();
        data.series = series.mem;
        break;
    case Module::disk:
        data.value = diskUsedFraction(snapshot);
        data.series = scaled(series.disk, diskChartCeiling, true);
        break;
    case Module::battery:
        // The battery sets no series, so its chart stays empty.
        data.value = snapshot.battery.percent;
        break;
    case Module::network:
        data.value = ModuleImageData::downloadRateMarker;
        data.series = networkChart(series);
        break;
    case Module::sensors:
        data.value = ModuleImageData::temperatureMarker;
        data.series = scaled(series.temp, temperatureChartCeiling, false);
        break;
    }
    return data;
}

QString valueText(double value, const Snapshot& snapshot)
{
    if (value == ModuleImageData::downloadRateMarker)
        return QStringLiteral("↓") + rateTextCompact(snapshot.network.downPerSec);
    if (value == ModuleImageData::temperatureMarker) {
        if (!snapshot.sensors.cpuTemp)
            return QStringLiteral("—");
        return trayTemperatureText(*snapshot.sensors.cpuTemp);
    }
    return percentCompact(value);
}

QString trayTemperatureText(double celsius)
{
    const double degrees = currentTextChoices().tempF ? celsius * 9 / 5 + 32 : celsius;
    // Whole degrees beyond what a 64-bit integer holds would be no reading at all.
    constexpr double limit = 9.2e18;
    // Checked before the cast, since converting a double outside the range of qint64 is undefined
    // behaviour. Within the limit, 71.6 becomes 71 and -0.5 becomes 0.
    if (!std::isfinite(degrees) || std::abs(degrees) >= limit)
        return QStringLiteral("—");
    return QString::number(static_cast<qint64>(std::trunc(degrees))) + QStringLiteral("°");
}

std::vector<MiniEntry> miniEntries(const std::vector<Module>& visible, const Snapshot& snapshot, const Series& series,
                                   const std::vector<ModuleHealth>& verdicts)
{
    std::vector<MiniEntry> entries;
    for (const Module module : visible) {
        if (module == Module::battery && !snapshot.battery.present)
            continue;
        ModuleImageData data = miniData(module, snapshot, series);
        // Made before the push below, which moves data away.
        QString value = valueText(data.value, snapshot);
        entries.push_back({module, levelOf(verdicts, module), std::move(data), std::move(value)});
    }
    return entries;
}

} // namespace orvane
