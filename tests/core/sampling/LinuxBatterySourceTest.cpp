/*
 * Checks how Linux power supply entries turn into power source descriptions, a battery registry
 * entry and adapter details, and what reading the sampler gives for a whole tree. The mapping
 * tests build entries in memory and hand them straight to the free functions, so each sets just
 * the attributes its rule depends on. The fixture tests run the sampler over directory trees, and
 * the last test runs it on the machine itself. Inputs use the kernel's units: microwatt-hours,
 * microamp-hours, microwatts, microamps, microvolts, seconds and tenths of a degree. Descriptions
 * give times in minutes, with -1 for no estimate.
 */
#include "core/sampling/LinuxBatterySource.h"

#include "core/sampling/BatterySampler.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

using sys::PowerSupplyInfo;

// Leaves capacity, power and the design figure unset, so a test sees the fallbacks unless it fills
// them in. 30000000 here is 30 Wh.
PowerSupplyInfo energyBattery(std::string name, std::string status, int64_t now, int64_t full)
{
    PowerSupplyInfo battery;
    battery.name = std::move(name);
    battery.type = "Battery";
    battery.status = std::move(status);
    battery.energyNow = now;
    battery.energyFull = full;
    return battery;
}

// Fills the charge attributes, in microamp-hours, and leaves the energy ones unset; that is what
// puts a battery in one family or the other.
PowerSupplyInfo chargeBattery(std::string name, std::string status, int64_t now, int64_t full)
{
    PowerSupplyInfo battery;
    battery.name = std::move(name);
    battery.type = "Battery";
    battery.status = std::move(status);
    battery.chargeNow = now;
    battery.chargeFull = full;
    return battery;
}

PowerSupplyInfo external(std::string name, std::string type, bool online)
{
    PowerSupplyInfo supply;
    supply.name = std::move(name);
    supply.type = std::move(type);
    supply.online = online;
    return supply;
}

// Uses EXPECT because the ASSERT macros need a function returning void. The test therefore goes on
// after a wrong count, and an empty result yields a default description instead of reading the
// front of an empty vector.
PowerSourceDescription onlyDescription(const std::vector<PowerSupplyInfo>& supplies)
{
    const auto descriptions = powerSourceDescriptions(supplies);
    EXPECT_EQ(descriptions.size(), 1u);
    return descriptions.empty() ? PowerSourceDescription{} : *descriptions.front();
}

TEST(LinuxBatteryMapping, SingleBatteryPrefersTheCapacityAttribute)
{
    auto battery = energyBattery("BAT0", "Discharging", 30000000, 60000000);
    // With no capacity set, the share is worked out: 30 of 60 Wh is 50. Once the driver states 49,
    // that figure wins although the energies still say 50.
    EXPECT_EQ(onlyDescription({battery}).currentCapacity, 50);
    battery.capacity = 49;
    EXPECT_EQ(onlyDescription({battery}).currentCapacity, 49);
}

TEST(LinuxBatteryMapping, EstimatesTimesOnlyInTheirDirection)
{
    struct Case {
        std::string status;
        std::optional<int64_t> power;
        int64_t toEmpty, toFull;
    };
    // The status picks which time is filled, and the sign of the power is ignored. Zero or absent
    // power leaves nothing to divide by, and a full or idle battery gets no estimate even with a
    // power reading.
    const Case cases[] = {
        {"Discharging", 10000000, 180, -1}, // 30 Wh at 10 W
        {"Discharging", -10000000, 180, -1},
        {"Charging", 15000000, -1, 120}, // 30 Wh missing at 15 W
        {"Discharging", 0, -1, -1},
        {"Discharging", std::nullopt, -1, -1},
        {"Full", 10000000, -1, -1},
        {"Not charging", 10000000, -1, -1},
    };
    for (const auto& c : cases) {
        // Half full, so 30 Wh remain and 30 Wh are missing: 3 hours at 10 W is 180 minutes, 2
        // hours at 15 W is 120.
        auto battery = energyBattery("BAT0", c.status, 30000000, 60000000);
        battery.powerNow = c.power;
        const auto description = onlyDescription({battery});
        EXPECT_EQ(description.timeToEmpty, c.toEmpty) << c.status;
        EXPECT_EQ(description.timeToFullCharge, c.toFull) << c.status;
        EXPECT_EQ(description.isCharging, c.status == "Charging");
    }
}

TEST(LinuxBatteryMapping, DriverTimesWinOverTheEstimate)
{
    auto battery = energyBattery("BAT0", "Discharging", 30000000, 60000000);
    battery.powerNow = 10000000;
    // 3600 seconds become 60 minutes. The estimate from energy and power would have been 180, so
    // the two sources cannot be confused.
    battery.timeToEmptyNow = 3600;
    EXPECT_EQ(onlyDescription({battery}).timeToEmpty, 60);
}

TEST(LinuxBatteryMapping, ChargeFamilyUsesCurrentMagnitude)
{
    auto battery = chargeBattery("BAT0", "Discharging", 2000000, 4000000);
    // A negative current counts by its size: 2 Ah at 1 A last 2 hours, or 120 minutes.
    battery.currentNow = -1000000;
    battery.chargeFullDesign = 5000000;
    // A count of zero is a real value and must reach the entry as 0, not as an absent field.
    battery.cycleCount = 0;
    const auto description = onlyDescription({battery});
    EXPECT_EQ(description.currentCapacity, 50);
    EXPECT_EQ(description.timeToEmpty, 120);
    const auto entry = batteryRegistryEntry({battery});
    ASSERT_TRUE(entry);
    // Registry capacities are in thousandths, so 5000000 microamp-hours become 5000 mAh.
    EXPECT_EQ(entry->designCapacity, 5000);
    EXPECT_EQ(entry->appleRawMaxCapacity, 4000);
    EXPECT_EQ(entry->cycleCount, 0);
}

TEST(LinuxBatteryMapping, SeveralSystemBatteriesFoldIntoOne)
{
    auto bat0 = energyBattery("BAT0", "Discharging", 10000000, 20000000);
    // An idle battery adds nothing to the draw but its energy still counts, so the pack's time is
    // taken from the sums and not from either battery alone.
    bat0.powerNow = 0;
    bat0.capacity = 50;
    bat0.energyFullDesign = 24000000;
    bat0.cycleCount = 300;
    bat0.temp = 290;
    auto bat1 = energyBattery("BAT1", "Discharging", 60000000, 80000000);
    bat1.powerNow = 14000000;
    bat1.capacity = 75;
    bat1.energyFullDesign = 90000000;
    bat1.cycleCount = 120;
    bat1.temp = 335;

    const auto description = onlyDescription({bat0, bat1});
    EXPECT_EQ(description.type, "InternalBattery");
    EXPECT_EQ(description.currentCapacity, 70); // 70 of 100 Wh, not the mean of 50 and 75
    EXPECT_EQ(description.timeToEmpty, 300);    // 70 Wh at 14 W
    EXPECT_EQ(description.isCharging, false);

    // One charging battery is enough to make the pack count as charging, even while the other
    // discharges.
    bat0.status = "Charging";
    EXPECT_EQ(onlyDescription({bat0, bat1}).isCharging, true);

    const auto entry = batteryRegistryEntry({bat0, bat1});
    ASSERT_TRUE(entry);
    // Capacities add up: 24 and 90 Wh of design give 114000 mWh, 20 and 80 Wh of full charge give
    // 100000.
    EXPECT_EQ(entry->designCapacity, 114000);
    EXPECT_EQ(entry->appleRawMaxCapacity, 100000);
    EXPECT_FALSE(entry->maxCapacity);
    // Wear and heat do not add up; the worst battery stands for the pack. That is 300 cycles
    // rather than 420, and 33.5 degrees, given in hundredths as 3350.
    EXPECT_EQ(entry->cycleCount, 300);
    EXPECT_EQ(entry->temperature, 3350);
}

// A driver's word is taken as it stands, but figures at the ends of the range must neither
// wrap into nonsense nor stop the sampler.
TEST(LinuxBatteryMapping, FiguresAtTheEndsOfTheRangeFoldWithoutWrapping)
{
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    constexpr int64_t least = std::numeric_limits<int64_t>::min();

    auto first = energyBattery("BAT0", "Charging", most, most);
    auto second = energyBattery("BAT1", "Charging", most, most);
    // The smallest int64_t has no positive counterpart in the type, so taking its magnitude by
    // plain negation would overflow. The two energies at the maximum overflow a plain sum as well.
    first.powerNow = least;
    second.powerNow = most;
    const auto pack = onlyDescription({first, second});
    EXPECT_EQ(pack.currentCapacity, 100);
    // Nothing is missing from a full pack, so the time is 0 and not the -1 of a missing estimate.
    EXPECT_EQ(pack.timeToFullCharge, 0);

    // Full minus now spans more than int64_t can hold, and one microwatt makes the time as long as
    // it can get. The result must still come out positive.
    auto drained = energyBattery("BAT0", "Charging", least, most);
    drained.powerNow = 1;
    EXPECT_GT(onlyDescription({drained, energyBattery("BAT1", "Charging", 0, 1)}).timeToFullCharge, 0);

    // Without energy or charge figures the fold has just the percentages to go by.
    PowerSupplyInfo percentOnly;
    percentOnly.name = "BAT0";
    percentOnly.type = "Battery";
    percentOnly.capacity = 7276269154191992767;
    auto other = percentOnly;
    other.name = "BAT1";
    EXPECT_EQ(onlyDescription({percentOnly, other}).currentCapacity, 100);
    // Each percentage is limited to 0 through 100 before the mean is taken: 100 and 0 give 50.
    // Limiting the mean afterwards would give 100.
    other.capacity = -5;
    EXPECT_EQ(onlyDescription({percentOnly, other}).currentCapacity, 50);
}

TEST(LinuxBatteryMapping, FamiliesAreNeverMixed)
{
    auto bat0 = energyBattery("BAT0", "Discharging", 10000000, 20000000);
    bat0.energyFullDesign = 24000000;
    bat0.capacity = 50;
    auto bat1 = chargeBattery("BAT1", "Discharging", 1000000, 4000000);
    bat1.chargeFullDesign = 5000000;
    bat1.capacity = 25;
    // Watt-hours and amp-hours cannot be summed, so the pack falls back to (50 + 25) / 2 = 37.5,
    // which rounds to 38.
    EXPECT_EQ(onlyDescription({bat0, bat1}).currentCapacity, 38); // mean of the percentages, rounded
    const auto entry = batteryRegistryEntry({bat0, bat1});
    ASSERT_TRUE(entry);
    // The entry itself exists, but a sum over two units would mean nothing, so both capacities
    // stay absent.
    EXPECT_FALSE(entry->designCapacity);
    EXPECT_FALSE(entry->appleRawMaxCapacity);
}

TEST(LinuxBatteryMapping, AccessoriesUpsAndEmptyBaysStandApart)
{
    auto mouse = energyBattery("hidpp_battery_0", "Discharging", 1, 2);
    // The mouse reports the type Battery like a system battery does; its scope is what sets it
    // apart.
    mouse.scope = "Device";
    PowerSupplyInfo ups;
    ups.name = "ups0";
    ups.type = "UPS";
    auto bay = energyBattery("BAT1", "Unknown", 0, 0);
    bay.present = false;
    auto bat0 = energyBattery("BAT0", "Discharging", 40000000, 50000000);

    // Four supplies give three descriptions: the empty bay yields none and does not pull down the
    // 40 of 50 Wh, or 80 percent, of the battery in use.
    const auto descriptions = powerSourceDescriptions({bat0, bay, mouse, ups});
    ASSERT_EQ(descriptions.size(), 3u);
    EXPECT_EQ(descriptions[0]->type, "InternalBattery");
    EXPECT_EQ(descriptions[0]->currentCapacity, 80);
    EXPECT_EQ(descriptions[1]->type, "Accessory");
    EXPECT_EQ(descriptions[2]->type, "UPS");
    EXPECT_FALSE(batteryRegistryEntry({mouse, ups, bay}));
}

TEST(LinuxBatteryMapping, PowerSourceState)
{
    // Online and of type Mains, yet it feeds a device and not the computer, so it must not count
    // as external power.
    auto deviceMains = external("dock", "Mains", true);
    deviceMains.scope = "Device";
    struct Case {
        const char* what;
        std::vector<PowerSupplyInfo> externals;
        std::string status;
        std::string state;
    };
    // An online adapter outranks a discharging status, and an offline one outranks a full battery.
    // The status decides when no system adapter is listed at all.
    const Case cases[] = {
        {"mains online", {external("AC", "Mains", true)}, "Discharging", "AC Power"},
        {"usb-pd online", {external("AC", "Mains", false), external("ucsi", "USB", true)}, "Charging", "AC Power"},
        {"adapter offline", {external("AC", "Mains", false)}, "Full", "Battery Power"},
        {"no adapter entry, full", {}, "Full", "AC Power"},
        {"no adapter entry, not charging", {}, "Not charging", "AC Power"},
        {"no adapter entry, discharging", {}, "Discharging", "Battery Power"},
        {"device-scoped supply only", {deviceMains}, "Discharging", "Battery Power"},
    };
    for (const auto& c : cases) {
        auto supplies = c.externals;
        supplies.push_back(energyBattery("BAT0", c.status, 1, 2));
        EXPECT_EQ(onlyDescription(supplies).powerSourceState, c.state) << c.what;
    }
}

TEST(LinuxBatteryMapping, AdapterWattsFromAnOnlineSupplyStatingItsMaximum)
{
    auto pd = external("ucsi-source-psy-USBC000:001", "USB", true);
    pd.voltageMax = 20000000;
    pd.currentMax = 3250000;
    // Online and first in the list, but 5 V at 0 A makes no watts, so the search must go on to the
    // next supply, where 20 V times 3.25 A is 65 W.
    auto idle = external("ucsi-source-psy-USBC000:002", "USB", true);
    idle.voltageMax = 5000000;
    idle.currentMax = 0;
    auto offline = pd;
    offline.online = false;

    EXPECT_EQ(powerAdapterDetails({idle, pd}), (PowerAdapterDetails{65}));
    EXPECT_FALSE(powerAdapterDetails({offline}));
    EXPECT_FALSE(powerAdapterDetails({external("AC", "Mains", true)}));
}

TEST(LinuxBatteryMapping, BatteryWithOnlyItsTypeStillCounts)
{
    PowerSupplyInfo bare;
    bare.name = "BAT0";
    bare.type = "Battery";
    const auto description = onlyDescription({bare});
    EXPECT_EQ(description.type, "InternalBattery");
    EXPECT_FALSE(description.currentCapacity);
    EXPECT_EQ(description.timeToEmpty, -1);
    // An empty entry is not the same as no entry: the battery is there, its figures are unknown.
    EXPECT_EQ(batteryRegistryEntry({bare}), BatteryRegistryEntry{});
}

TEST(LinuxBatteryFixture, LaptopReading)
{
    BatteryReading expected;
    expected.present = true;
    expected.percent = 0.62;
    expected.charging = true;
    expected.onAC = true;
    // 19.76 / 13 is 1.52 hours, or 91.2 minutes, of which the whole minutes are kept.
    expected.minutesLeft = 91; // 19.76 Wh missing at 13 W
    expected.cycles = 187;
    expected.health = 52000.0 / 57000.0;
    expected.adapterWatts = 65;
    expected.temperature = 31.2;
    EXPECT_EQ(BatterySampler(test::fixtureRoot("laptop-intel-hybrid")).sample(), expected);
}

TEST(LinuxBatteryFixture, MachinesWithoutBatteryGiveTheDefault)
{
    for (const std::string machine : {"vm", "desktop-amd"})
        EXPECT_EQ(BatterySampler(test::fixtureRoot(machine)).sample(), BatteryReading{}) << machine;
}

TEST(LinuxBatteryFixture, UnreadableAttributesLeaveTheirFieldsAbsent)
{
    test::TempTree tree;
    const std::string bat = "/sys/class/power_supply/BAT0/";
    tree.write(bat + "type", "Battery\n");
    tree.write(bat + "status", "Discharging\n");
    tree.write(bat + "capacity", "47\n");
    tree.write(bat + "cycle_count", "0\n");
    // A directory in place of the file makes the read fail even for root, whom permission bits
    // would not stop.
    tree.makeDirectory(bat + "temp");
    tree.makeDirectory(bat + "energy_full");
    // Health needs the full charge as well as the design figure, so this one alone leaves it
    // absent.
    tree.write(bat + "energy_full_design", "50000000\n");
    tree.write("/sys/class/power_supply/ADP1/type", "Mains\n");
    tree.write("/sys/class/power_supply/ADP1/online", "0\n");

    BatteryReading expected;
    expected.present = true;
    expected.percent = 0.47;
    expected.cycles = 0;
    EXPECT_EQ(BatterySampler(tree.root()).sample(), expected);
}

TEST(LinuxBatteryLive, ReadsWithoutFailing)
{
    const auto reading = BatterySampler(sys::SysRoot{}).sample();
    if (reading.present) {
        EXPECT_GE(reading.percent, 0.0);
        // The limit lies above 1, so a battery reported somewhat over full does not fail the test.
        EXPECT_LE(reading.percent, 1.5);
    } else {
        EXPECT_EQ(reading, BatteryReading{});
    }
}

} // namespace
} // namespace orvane
