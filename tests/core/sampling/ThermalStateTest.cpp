/*
 * Tests how thermal zones, hwmon channels, cooling devices and processor throttle counters combine
 * into one level from nominal to critical. The pure rule is checked first on observations built in
 * memory, where the highest level that applies wins. The stateful reader is then run over recorded
 * trees, with values changed between calls. It remembers earlier counters and the listing of zones
 * and chips, so the order of calls and the movement of the fake clock matter in the later tests.
 */
#include "core/sampling/ThermalState.h"

#include "core/linux/SensorsTreeCopy.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using sys::CoolingDevice;
using sys::ThermalZone;
using sys::TripPoint;
using sys::TripType;
using enum ThermalLevel;

ThermalZone zone(double celsius, std::vector<TripPoint> trips)
{
    return ThermalZone{0, "zone", celsius, std::move(trips)};
}

// The processor flag matters because the same limit means different things: reaching max is only
// fair for a processor but serious for another device.
ThermalChannel channel(bool processor, double celsius, std::optional<double> max, std::optional<double> crit,
                       bool maxAlarm = false, bool critAlarm = false)
{
    return ThermalChannel{processor, celsius, max, crit, maxAlarm, critAlarm};
}

// This builder and the two after it each fill a single kind of observation, so a row's level can
// come only from the rule it names.
ThermalObservations zones(std::vector<ThermalZone> list)
{
    ThermalObservations seen;
    seen.zones = std::move(list);
    return seen;
}

ThermalObservations channels(std::vector<ThermalChannel> list)
{
    ThermalObservations seen;
    seen.channels = std::move(list);
    return seen;
}

ThermalObservations cooling(std::vector<CoolingDevice> list)
{
    ThermalObservations seen;
    seen.coolingDevices = std::move(list);
    return seen;
}

TEST(ThermalRules, TheHighestApplicableLevel)
{
    ThermalObservations throttled;
    throttled.throttledRecently = true;
    // Two rules apply at once: the zone at 60 is past its active trip of 55, which alone is fair,
    // and the device at 90 is past its max of 85, which is serious. The higher must win.
    ThermalObservations mixed = zones({zone(60, {{TripType::active, 55}})});
    mixed.channels.push_back(channel(false, 90, 85, 95));

    // Limits are inclusive, so a zone at exactly 100 with a critical trip of 100 is critical,
    // while 69.9 against a passive trip of 70 is nominal. Trips at 0 or 200 and channel limits of
    // 65261.85 stand for "no limit"; without that rule a trip at 0 would make each cool machine
    // critical. A processor's max alarm is ignored, unlike a device's. Only positive cooling
    // states count, and a fan's state does not.
    const struct {
        const char* what;
        ThermalObservations seen;
        ThermalLevel level;
    } cases[] = {
        {"nothing at all", {}, nominal},
        {"a cool zone", zones({zone(40, {{TripType::critical, 100}, {TripType::passive, 80}})}), nominal},
        {"zone at its critical trip", zones({zone(100, {{TripType::critical, 100}})}), critical},
        {"zone at its hot trip", zones({zone(95, {{TripType::hot, 95}, {TripType::critical, 105}})}), critical},
        {"the lowest of critical and hot", zones({zone(101, {{TripType::critical, 100}, {TripType::hot, 110}})}), critical},
        {"a disabled critical trip at 0", zones({zone(40, {{TripType::critical, 0}})}), nominal},
        {"a disabled trip at 200", zones({zone(210, {{TripType::critical, 200}})}), nominal},
        {"zone at its lowest passive trip", zones({zone(71, {{TripType::passive, 85}, {TripType::passive, 70}})}), serious},
        {"zone just below passive", zones({zone(69.9, {{TripType::passive, 70}})}), nominal},
        {"zone at an active trip", zones({zone(55, {{TripType::active, 55}, {TripType::passive, 90}})}), fair},
        {"disabled passive trips at 0", zones({zone(52, {{TripType::passive, 0}, {TripType::passive, 0}})}), nominal},
        {"channel crit alarm", channels({channel(false, 40, std::nullopt, std::nullopt, false, true)}), critical},
        {"channel at crit", channels({channel(true, 100, 100, 100)}), critical},
        {"crit meaning no threshold", channels({channel(false, 70, std::nullopt, 65261.85)}), nominal},
        {"device at its max", channels({channel(false, 84, 83.85, 87.85)}), serious},
        {"device max alarm", channels({channel(false, 40, 80, std::nullopt, true)}), serious},
        {"device max meaning no threshold", channels({channel(false, 70, 65261.85, std::nullopt)}), nominal},
        {"processor at its high limit", channels({channel(true, 91, 90, 100)}), fair},
        {"processor just below its high limit", channels({channel(true, 89.9, 90, 100)}), nominal},
        {"processor max alarm alone", channels({channel(true, 40, 90, 100, true)}), nominal},
        {"throttle counters rose", throttled, serious},
        {"processor cooling engaged", cooling({{"Processor", 1}}), serious},
        {"power clamp engaged", cooling({{"intel_powerclamp", 8}}), serious},
        {"power clamp idle", cooling({{"intel_powerclamp", -1}, {"Processor", 0}}), nominal},
        {"a fan spinning", cooling({{"Fan", 1}}), nominal},
        {"active trip and hot device together", mixed, serious},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thermalLevel(c.seen), c.level) << c.what;
}

TEST(ThermalState, EveryFixtureMachineIsNominal)
{
    // A baseline for the next test: since the untouched trees are nominal, any higher level there
    // comes from the changes made to them.
    for (const char* machine : {"vm", "laptop-intel-hybrid", "desktop-amd", "arm-biglittle", "intel-mac"}) {
        test::FakeClock clock;
        EXPECT_EQ(ThermalState(test::fixtureRoot(machine), clock).thermalState(), nominal) << machine;
    }
}

TEST(ThermalState, FromFixtureTreesMadeHotter)
{
    // The coretemp directory in the hybrid laptop tree; the desktop tree numbers its chips
    // differently.
    const std::string coretemp = "/sys/class/hwmon/hwmon3/";
    // Sysfs temperatures are in thousandths of a degree, so "92000" is 92 degrees. The first two
    // rows also lower the max to 90, so that 92 passes the high limit while staying below the
    // critical one.
    const struct {
        const char* what;
        const char* machine;
        std::vector<std::pair<std::string, std::string>> changes;
        ThermalLevel level;
    } cases[] = {
        {"package at its high limit", "laptop-intel-hybrid",
         {{coretemp + "temp1_max", "90000"}, {coretemp + "temp1_input", "92000"}}, fair},
        {"a core at its high limit", "laptop-intel-hybrid",
         {{coretemp + "temp2_max", "90000"}, {coretemp + "temp2_input", "92000"}}, fair},
        {"package at its critical limit", "laptop-intel-hybrid", {{coretemp + "temp1_input", "100000"}}, critical},
        {"nvme over its warning temperature", "laptop-intel-hybrid", {{"/sys/class/hwmon/hwmon1/temp1_input", "84850"}}, serious},
        {"acpitz at its passive trip", "laptop-intel-hybrid", {{"/sys/class/thermal/thermal_zone0/temp", "95000"}}, serious},
        {"processor cooling engaged", "laptop-intel-hybrid", {{"/sys/class/thermal/cooling_device0/cur_state", "2"}}, serious},
        {"graphics junction at its critical limit", "desktop-amd", {{"/sys/class/hwmon/hwmon1/temp2_input", "110000"}}, critical},
        {"big cluster at its first passive trip", "arm-biglittle", {{"/sys/class/thermal/thermal_zone0/temp", "85000"}}, serious},
        {"little cluster at its critical trip", "arm-biglittle", {{"/sys/class/thermal/thermal_zone1/temp", "115000"}}, critical},
    };
    for (const auto& c : cases) {
        // Each row starts from an unchanged copy, otherwise heat from an earlier row would carry
        // over.
        const test::TreeCopy tree(test::fixtureRoot(c.machine));
        for (const auto& [path, value] : c.changes)
            tree.set(path, value);
        test::FakeClock clock;
        EXPECT_EQ(ThermalState(tree.root(), clock).thermalState(), c.level) << c.what;
    }
}

TEST(ThermalState, ARiseOfTheThrottleCountersIsSeriousForTenSeconds)
{
    const test::TreeCopy tree(test::fixtureRoot("laptop-intel-hybrid"));
    test::FakeClock clock;
    // One object serves the whole test, because a rise can only be seen by comparing with counts
    // kept from an earlier call.
    ThermalState state(tree.root(), clock);
    EXPECT_EQ(state.thermalState(), nominal); // the first read is a baseline

    tree.set("/sys/devices/system/cpu/cpu1/thermal_throttle/package_power_limit_count", "1900");
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(state.thermalState(), nominal); // power limits are not heat

    tree.set("/sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count", "13");
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(state.thermalState(), serious);
    // The rise was noticed at 2 seconds. At 12 seconds, exactly ten later, it still counts; at 13
    // it does not.
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(state.thermalState(), serious);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(state.thermalState(), nominal);

    // A drop must become the new baseline without counting as a rise, or unsigned subtraction
    // would turn it into a huge one.
    tree.set("/sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count", "0"); // counters reset
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(state.thermalState(), nominal);
}

TEST(ThermalState, ZonesAndChipsAppearingLaterAreSeenAtTheNextListingAndVanishedOnesAtOnce)
{
    using std::chrono::seconds;
    const struct {
        const char* what;
        std::string dir;
        std::vector<std::pair<std::string, std::string>> files;
        ThermalLevel level;
    } cases[] = {
        {"a zone past its critical trip", "/sys/class/thermal/thermal_zone0",
         {{"type", "acpitz"}, {"temp", "130000"}, {"trip_point_0_type", "critical"}, {"trip_point_0_temp", "128000"}}, critical},
        {"a drive over its warning temperature", "/sys/class/hwmon/hwmon0",
         {{"name", "nvme"}, {"temp1_input", "86000"}, {"temp1_max", "84850"}}, serious},
    };
    for (const auto& c : cases) {
        test::TempTree tree;
        // The parent directories exist but are empty, so the first call below makes a valid
        // listing that holds nothing.
        tree.makeDirectory("/sys/class/thermal");
        tree.makeDirectory("/sys/class/hwmon");
        test::FakeClock clock;
        ThermalState state(tree.root(), clock);
        EXPECT_EQ(state.thermalState(), nominal) << c.what;

        for (const auto& [name, value] : c.files)
            tree.write(c.dir + "/" + name, value + "\n");
        // The listing from the first call is reused for less than 60 seconds, so at 59 the new
        // files are still unknown, and at exactly 60 the directories are listed again.
        clock.advance(seconds(59));
        EXPECT_EQ(state.thermalState(), nominal) << c.what;
        clock.advance(seconds(1));
        EXPECT_EQ(state.thermalState(), c.level) << c.what;

        // The clock is not advanced here, so the listing still names the removed directory. The
        // level drops anyway, which shows that temperatures are read on each call and that an
        // entry which can no longer be read counts for nothing.
        std::filesystem::remove_all(tree.root().at(c.dir));
        EXPECT_EQ(state.thermalState(), nominal) << c.what;
    }
}

} // namespace
} // namespace orvane
