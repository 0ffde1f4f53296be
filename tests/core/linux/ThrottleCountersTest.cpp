/*
 * Compares the summed thermal throttle count with recorded fixture trees and with temporary sysfs
 * trees edited between reads. Two things can go stale separately: the value of a counter already
 * known, and the set of counters itself. With an interval given, that set is searched again only
 * once the fake clock has moved far enough, so the timed tests move the clock by hand.
 */
#include "core/linux/ThrottleCounters.h"

#include "support/FakeClock.h"
#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

using std::chrono::seconds;

const std::string kCpu0Core = "/sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count";
const std::string kCpu1Package = "/sys/devices/system/cpu/cpu1/thermal_throttle/package_throttle_count";

TEST(ThrottleCounters, SumsCoreAndPackageCountsButNotPowerLimits)
{
    EXPECT_EQ(ThrottleCounters(test::fixtureRoot("laptop-intel-hybrid")).total(), 12u + 340u + 7u + 340u);
    // A machine without any counter gives nullopt, not 0, which keeps "cannot tell" apart from
    // "never throttled".
    EXPECT_EQ(ThrottleCounters(test::fixtureRoot("arm-biglittle")).total(), std::nullopt);
    EXPECT_EQ(ThrottleCounters(test::fixtureRoot("vm")).total(), std::nullopt);
}

TEST(ThrottleCounters, KnownCountersAreReadAnewAndNewOnesFoundAtTheRescan)
{
    test::TempTree tree;
    tree.write(kCpu0Core, "5\n");
    tree.makeDirectory("/sys/devices/system/cpu/cpu1");
    test::FakeClock clock;
    const ThrottleCounters counters(tree.root(), sysfsAttributeReader(), clock, seconds(60));
    EXPECT_EQ(counters.total(), 5u);

    tree.write(kCpu0Core, "9\n");
    tree.write(kCpu1Package, "7\n");
    clock.advance(seconds(59));
    EXPECT_EQ(counters.total(), 9u); // a moving counter is read every time; the new one waits
    // 59 s plus 1 s reaches the interval exactly, and that already triggers the rescan: 9 + 7 =
    // 16.
    clock.advance(seconds(1));
    EXPECT_EQ(counters.total(), 16u);
}

TEST(ThrottleCounters, AVanishedCounterIsDroppedAtOnce)
{
    test::TempTree tree;
    tree.write(kCpu0Core, "5\n");
    tree.write(kCpu1Package, "7\n");
    test::FakeClock clock;
    const ThrottleCounters counters(tree.root(), sysfsAttributeReader(), clock, seconds(60));
    EXPECT_EQ(counters.total(), 12u);

    std::filesystem::remove_all(tree.root().at("/sys/devices/system/cpu/cpu1")); // taken offline
    // The clock has not moved, so the fall from 12 to 5 cannot come from a rescan.
    EXPECT_EQ(counters.total(), 5u);
    std::filesystem::remove_all(tree.root().at("/sys/devices/system/cpu/cpu0"));
    EXPECT_EQ(counters.total(), std::nullopt);
}

TEST(ThrottleCounters, CountersAppearingOnAMachineWithoutAnyAreFoundAtTheRescan)
{
    test::TempTree tree;
    tree.makeDirectory("/sys/devices/system/cpu/cpu0");
    test::FakeClock clock;
    const ThrottleCounters counters(tree.root(), sysfsAttributeReader(), clock, seconds(60));
    EXPECT_EQ(counters.total(), std::nullopt);

    tree.write(kCpu0Core, "3\n");
    // Finding nothing is remembered for the interval too.
    EXPECT_EQ(counters.total(), std::nullopt);
    clock.advance(seconds(60));
    EXPECT_EQ(counters.total(), 3u);
}

TEST(ThrottleCounters, WithoutAnIntervalEveryReadWalksEveryCpu)
{
    test::TempTree tree;
    tree.write(kCpu0Core, "5\n");
    const ThrottleCounters counters(tree.root());
    EXPECT_EQ(counters.total(), 5u);
    tree.write(kCpu1Package, "7\n");
    EXPECT_EQ(counters.total(), 12u);
}

} // namespace
} // namespace orvane::sys
