/*
 * Writes the popover's texts from the readings: moduleValueText hands each module to its own
 * helper, while the uptime and top consumer lines have functions of their own. Much of the wording
 * comes from loc by key, with numbers formatted first and passed as arguments. A missing boot
 * disk, battery or network interface gets a text of its own.
 */
#include "app/tray/PopoverTexts.h"

#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "core/format/ByteCountFormatter.h"
#include "core/format/FormatBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvane {

namespace {

constexpr double topConsumerShare = 0.05;

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// Used memory in the unit the total is written in (decimal gigabytes on most machines), so
// that "14 / 16.42 GB" reads as a share of the total beside it.
QString usedMemoryText(uint64_t used, uint64_t total)
{
    // The unit is looked up with a signed size, so the total is held to the int64_t maximum before
    // the cast.
    const auto cap = uint64_t(std::numeric_limits<int64_t>::max());
    const double amount = double(used) / double(byteCountUnitSize(int64_t(std::min(total, cap))));
    // From 10 up the amount is a whole number, below that it has one decimal: 14.3 gives "14" and
    // 9.96 gives "10.0".
    if (amount >= 10)
        return QString::number(int64_t(std::round(amount)));
    QString text = QString::asprintf("%.1f", amount);
    if (isRussian())
        text.replace(u'.', u',');
    return text;
}

QString memoryText(const MemoryReading& memory)
{
    return loc(QStringLiteral("v.mem"), {usedMemoryText(memory.used, memory.total), bytesText(memory.total)});
}

QString diskText(const DiskReading& disk)
{
    const auto boot = disk.boot();
    if (!boot)
        return QStringLiteral("—");
    return loc(QStringLiteral("v.free"), {fromStd(formatBytes(boot->free))});
}

QString batteryText(const BatteryReading& battery)
{
    if (!battery.present)
        return loc(QStringLiteral("v.noBattery"));
    QString text = percent(battery.percent);
    // The first state that holds wins, so the minutes left appear just when the battery is neither
    // charging nor on AC.
    if (battery.charging)
        text += QStringLiteral(" · ") + loc(QStringLiteral("v.charging"));
    else if (battery.onAC)
        text += QStringLiteral(" · ") + loc(QStringLiteral("v.onac"));
    else if (battery.minutesLeft)
        text += QStringLiteral(" · ") + durationText(*battery.minutesLeft);
    return text;
}

QString networkText(const PopoverData& data)
{
    const auto& network = data.snap.network;
    // An empty interface name means offline and is decided before the rate or a connection name is
    // used.
    if (network.interface.empty())
        return loc(QStringLiteral("v.offline"));
    const QString name = data.wifiSSID ? QStringLiteral("«") + *data.wifiSSID + QStringLiteral("»") : data.connectionLabel;
    return QStringLiteral("↓ ") + rateText(network.downPerSec) + QStringLiteral(" · ") + name;
}

QString sensorsText(const SensorsReading& sensors)
{
    if (sensors.cpuTemp)
        return temperatureText(sensors.cpuTemp);
    return thermalText(sensors.thermal);
}

QString cpuText(const Snapshot& snap)
{
    QString text = percent(snap.cpu.total);
    if (snap.sensors.cpuTemp)
        text += QStringLiteral(" · ") + temperatureText(snap.sensors.cpuTemp);
    return text;
}

} // namespace

QString moduleValueText(Module module, const PopoverData& data)
{
    switch (module) {
    case Module::cpu: return cpuText(data.snap);
    case Module::memory: return memoryText(data.snap.memory);
    case Module::disk: return diskText(data.snap.disk);
    case Module::battery: return batteryText(data.snap.battery);
    case Module::network: return networkText(data);
    case Module::sensors: return sensorsText(data.snap.sensors);
    }
    return {};
}

QString uptimeText(double uptimeSeconds)
{
    // Negative seconds count as 0 and part minutes are dropped, so 119 seconds is 1 minute.
    const auto minutes = int64_t(std::max(0.0, uptimeSeconds) / 60);
    return loc(QStringLiteral("uptime"), {durationText(minutes)});
}

std::optional<QString> topConsumerText(const Snapshot& snap)
{
    // Written as a negated >= so that a NaN share is rejected too.
    if (!snap.topApp || !(snap.topApp->cpu >= topConsumerShare))
        return std::nullopt;
    // The share is of one core, so 1.5 shows as 150.
    const auto share = int64_t(std::round(snap.topApp->cpu * 100));
    return loc(QStringLiteral("eats.value"), {fromStd(snap.topApp->name), QString::number(share)});
}

} // namespace orvane
