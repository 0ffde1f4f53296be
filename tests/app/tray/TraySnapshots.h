/*
 * Builds fixed popover data for tray tests, so that a test can ask for a kind of trouble and get
 * matching health. It starts from one healthy snapshot, changes the readings for the trouble asked
 * for, and then runs the real engine over them. The start time is fixed, so results do not depend
 * on the clock.
 */
#pragma once

#include "app/tray/PopoverData.h"
#include "core/health/HealthEngine.h"

#include <chrono>

namespace orvane::test {

// Readings like those of the hybrid laptop's fixture tree: a healthy machine, the same with
// an almost full startup disk, and one whose processor a single process keeps busy.
inline Snapshot laptopSnapshot(std::chrono::system_clock::time_point at)
{
    Snapshot snap(at);
    snap.cpu.total = 0.12;
    snap.memory.total = 16ull << 30;
    snap.memory.used = uint64_t(7.25 * double(1ull << 30));
    snap.disk.volumes = {VolumeInfo{"/", "/", 512'000'000'000, 224'870'000'000, true}};
    snap.battery.present = true;
    snap.battery.percent = 0.62;
    snap.battery.charging = true;
    snap.network.interface = "wlan0";
    snap.network.downPerSec = 1500;
    snap.sensors.cpuTemp = 52.4;
    snap.topApp = ProcInfo{4242, "firefox", 0.031, 1 << 30};
    return snap;
}

enum class Trouble { none, diskWarning, busyProcessor };

inline PopoverData trayData(Trouble trouble)
{
    const auto start = std::chrono::system_clock::time_point(std::chrono::hours(480000));
    HealthEngine engine;
    PopoverData data;
    data.snap = laptopSnapshot(start);
    data.wifiSSID = QStringLiteral("Home <5G>");
    data.uptimeSeconds = 3 * 3600 + 125;
    const std::set<Module> all(allModules.begin(), allModules.end());
    // Changed before the evaluation below, so the verdict sees 20 GB free on a 512 GB disk, about
    // 4 %.
    if (trouble == Trouble::diskWarning)
        data.snap.disk.volumes.front().free = 20'000'000'000;
    if (trouble == Trouble::busyProcessor) {
        data.snap.cpu.total = 0.99;
        data.snap.topApp = ProcInfo{4242, "<b>firefox</b> & co", 0.97, 1 << 30};
        // The result is dropped: this call shows the engine the load at the start, and the final
        // one shows it again ten minutes later, as a load that lasts.
        engine.evaluate(data.snap, all);
        data.snap.date = start + std::chrono::minutes(10);
    }
    data.health = engine.evaluate(data.snap, all);
    return data;
}

} // namespace orvane::test
