/*
 * Judges one snapshot at a time, module by module. Each call first moves the two processor timers,
 * then collects a verdict from one helper per enabled module. Only the processor verdict depends
 * on earlier snapshots, through those timers; the others follow from the current snapshot and, for
 * disk and battery, the thresholds. A verdict above ok carries a reason key, any values for its
 * text, and remedies.
 */
#include "core/health/HealthEngine.h"

#include "core/format/FormatBytes.h"

#include <cmath>
#include <string>

namespace orvane {

namespace {

using Seconds = std::chrono::duration<double>;

ModuleHealth okEntry(Module module) { return ModuleHealth{module, Level::ok, "", {}, {}, std::nullopt}; }

// Nearest whole number, halves away from zero. A value no integer can hold reads as 0,
// so a broken reading cannot make the verdict fail.
std::string wholeNumberText(double value)
{
    // The check below also keeps the cast defined: its bound lies just under 2^63, about 9.22e18,
    // the limit of a 64-bit integer.
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e18)
        return "0";
    return std::to_string(static_cast<long long>(rounded));
}

// Records when the current run at or above the limit began. Later snapshots in the run leave the
// date alone, so its age grows; one lower load clears it and the next run starts from zero.
void follow(std::optional<std::chrono::system_clock::time_point>& since, double load, double limit,
            std::chrono::system_clock::time_point date)
{
    if (load >= limit) {
        if (!since)
            since = date;
    } else {
        since.reset(); // also when the load is not a number
    }
}

bool lasted(const std::optional<std::chrono::system_clock::time_point>& since,
            std::chrono::system_clock::time_point date, double seconds)
{
    // The bound is inclusive: with a limit of 30 seconds, a run begun at 10:00:00 counts from a
    // snapshot dated 10:00:30. No run means false.
    return since && Seconds(date - *since).count() >= seconds;
}

std::optional<int32_t> blamedPid(const Snapshot& snapshot)
{
    if (!snapshot.topApp)
        return std::nullopt;
    return snapshot.topApp->pid;
}

ModuleHealth memoryHealth(const Snapshot& snapshot)
{
    switch (snapshot.memory.pressure) {
    case MemoryPressure::warning:
        return ModuleHealth{Module::memory, Level::warn, "why.memory.warn", {}, {HealthAction::openActivityMonitor},
                            std::nullopt};
    case MemoryPressure::critical:
        return ModuleHealth{Module::memory, Level::bad, "why.memory.bad", {}, {HealthAction::openActivityMonitor},
                            std::nullopt};
    case MemoryPressure::normal:
        break;
    }
    return okEntry(Module::memory);
}

ModuleHealth diskHealth(const VolumeInfo& boot, const Thresholds& thresholds)
{
    const double used = boot.usedFraction();
    Level level = Level::ok;
    // The higher limit is tested first, because a volume past it is usually past the lower one
    // too. With the defaults, 0.98 used is bad and 0.92 is a warning. A NaN fails both comparisons
    // and stays ok.
    if (used >= thresholds.diskBad)
        level = Level::bad;
    else if (used >= thresholds.diskWarn)
        level = Level::warn;
    if (level == Level::ok)
        return okEntry(Module::disk);
    return ModuleHealth{Module::disk, level, "why.disk", {formatBytes(boot.free)}, {HealthAction::openStorage},
                        std::nullopt};
}

ModuleHealth batteryHealth(const BatteryReading& battery, const Thresholds& thresholds)
{
    Level level = Level::ok;
    // Mains power rules out any battery warning. The limits are strict: with the defaults, a
    // charge of exactly 0.2 is ok, while 0.15 warns and is shown as "15".
    if (!battery.onAC && battery.percent < thresholds.batteryBad)
        level = Level::bad;
    else if (!battery.onAC && battery.percent < thresholds.batteryWarn)
        level = Level::warn;
    if (level == Level::ok)
        return okEntry(Module::battery);
    return ModuleHealth{Module::battery, level, "why.battery", {wholeNumberText(battery.percent * 100)},
                        {HealthAction::openBattery}, std::nullopt};
}

ModuleHealth networkHealth(const NetworkReading& network)
{
    // An empty interface name is what counts as having no network.
    if (!network.interface.empty())
        return okEntry(Module::network);
    return ModuleHealth{Module::network, Level::warn, "why.network", {}, {HealthAction::openNetwork}, std::nullopt};
}

ModuleHealth sensorsHealth(const Snapshot& snapshot)
{
    const ThermalLevel thermal = snapshot.sensors.thermal;
    // Relies on ThermalLevel being ordered from mild to severe: below serious is ok, serious
    // warns, critical and above is bad.
    if (thermal < ThermalLevel::serious)
        return okEntry(Module::sensors);
    return ModuleHealth{Module::sensors, thermal >= ThermalLevel::critical ? Level::bad : Level::warn, "why.thermal", {},
                        {HealthAction::showProcess}, blamedPid(snapshot)};
}

} // namespace

std::vector<ModuleHealth> HealthEngine::evaluate(const Snapshot& snapshot, const std::set<Module>& enabled)
{
    // Must come before cpuHealth, which measures the runs up to this snapshot's date. It ignores
    // the enabled set, so a processor module switched on later sees the run's true length.
    updateTimers(snapshot);

    std::vector<ModuleHealth> verdicts;
    if (enabled.count(Module::cpu))
        verdicts.push_back(cpuHealth(snapshot));
    if (enabled.count(Module::memory))
        verdicts.push_back(memoryHealth(snapshot));
    // Without a startup volume the module gets no verdict at all, rather than an ok one; the same
    // holds for an absent battery below.
    if (enabled.count(Module::disk))
        if (const auto boot = snapshot.disk.boot())
            verdicts.push_back(diskHealth(*boot, thresholds));
    if (enabled.count(Module::battery) && snapshot.battery.present)
        verdicts.push_back(batteryHealth(snapshot.battery, thresholds));
    if (enabled.count(Module::network))
        verdicts.push_back(networkHealth(snapshot.network));
    if (enabled.count(Module::sensors))
        verdicts.push_back(sensorsHealth(snapshot));
    return verdicts;
}

void HealthEngine::updateTimers(const Snapshot& snapshot)
{
    const double load = snapshot.cpu.total;
    // The two runs are independent. With the defaults, a load falling from 0.96 to 0.85 ends the
    // very high run while the high one goes on.
    follow(cpuHighSince, load, thresholds.cpuWarn, snapshot.date);
    follow(cpuVeryHighSince, load, thresholds.cpuBad, snapshot.date);
}

ModuleHealth HealthEngine::cpuHealth(const Snapshot& snapshot) const
{
    Level level = Level::ok;
    // The bad run is checked first, so it wins when both have lasted long enough.
    if (lasted(cpuVeryHighSince, snapshot.date, thresholds.cpuBadSec))
        level = Level::bad;
    else if (lasted(cpuHighSince, snapshot.date, thresholds.cpuWarnSec))
        level = Level::warn;
    if (level == Level::ok)
        return okEntry(Module::cpu);

    const auto& top = snapshot.topApp;
    // The values fill "{0}" and "{1}" in order: the application's name and its share in percent,
    // so 0.456 becomes "46". Placeholders stand in when no top application is known.
    std::vector<std::string> args{top ? top->name : "—", top ? wholeNumberText(top->cpu * 100) : "0"};
    return ModuleHealth{Module::cpu, level, "why.cpu", std::move(args),
                        {HealthAction::showProcess, HealthAction::quitProcess}, blamedPid(snapshot)};
}

} // namespace orvane
