// The sampling job on a fixture machine: what it measures, what it carries over.
#include "app/model/SamplingJob.h"

#include "ModelFakes.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

// With this set no module is carried over for being disabled; what is kept then depends on what is
// due.
const std::set<Module> everything{allModules.begin(), allModules.end()};

class SamplingJobTest : public ::testing::Test {
protected:
    // The samplers read a recorded machine instead of this one, but on the real clock.
    SamplingJobTest() : samplers(test::fixtureRoot("laptop-intel-hybrid"), sys::SystemClock::instance(), "", runner) {}

    // A previous snapshot whose readings are all recognisable.
    static Snapshot previousSnapshot()
    {
        // These values are chosen to differ from what the fixture gives, so a test can tell a
        // reading that was carried over from a fresh one.
        Snapshot previous;
        previous.memory.total = 111;
        previous.memory.used = 11;
        previous.disk.readPerSec = 222;
        previous.battery.percent = 33;
        previous.network.interface = "carried0";
        previous.sensors.cpuTemp = 77;
        previous.sensors.fans = {{"Fan 1", 1234}};
        previous.sensors.thermal = ThermalLevel::critical;
        previous.topApp = ProcInfo{42, "before", 0.5, 1};
        return previous;
    }

    // The inputs are filled by position: enabled modules, whether the details are shown, the
    // previous snapshot, then whether sensors, processes and traffic are due, and last the
    // interval.
    SamplingResult run(SamplingInputs inputs) { return sampleAll(samplers, inputs, sys::SystemClock::instance()); }

    // Has to stay above the samplers: members are built in declaration order, and the samplers
    // take the runner in their constructor.
    test::CannedRunner runner;
    Samplers samplers;
};

TEST_F(SamplingJobTest, disabledModulesAreCarriedOverWhileNothingIsShown)
{
    const Snapshot previous = previousSnapshot();
    const auto result = run({{Module::cpu}, false, previous, false, false, false, 1});
    const Snapshot& snap = result.snapshot;
    EXPECT_GT(snap.cpu.perfCores, 0); // the processor is always measured
    EXPECT_EQ(snap.memory.total, 111u);
    EXPECT_EQ(snap.disk.readPerSec, 222);
    EXPECT_EQ(snap.battery.percent, 33);
    EXPECT_EQ(snap.network.interface, "carried0");
    EXPECT_FALSE(result.apps);
    EXPECT_FALSE(result.appTraffic);
    EXPECT_EQ(snap.topApp->name, "before");
    // With no sensor reading due, the sensor sampler is not even created.
    EXPECT_FALSE(samplers.sensorsCreated());
}

TEST_F(SamplingJobTest, shownMeansEveryModuleIsMeasured)
{
    // Only the processor is enabled, so fresh memory, network and battery values can come only
    // from the shown flag.
    const auto result = run({{Module::cpu}, true, previousSnapshot(), false, false, false, 1});
    EXPECT_NE(result.snapshot.memory.total, 111u);
    EXPECT_NE(result.snapshot.network.interface, "carried0");
    EXPECT_GT(result.snapshot.battery.percent, 0); // the fixture's battery
}

TEST_F(SamplingJobTest, sensorsNotDueKeepTheirValuesButShowTheThermalStateNow)
{
    const ThermalLevel now = ThermalState(test::fixtureRoot("laptop-intel-hybrid")).thermalState();
    Snapshot previous = previousSnapshot();
    // The previous level is made to differ from the fixture's, whatever that is; otherwise a level
    // merely carried over would pass the check below.
    previous.sensors.thermal = now == ThermalLevel::critical ? ThermalLevel::nominal : ThermalLevel::critical;
    const auto result = run({everything, false, previous, false, false, false, 1});
    EXPECT_EQ(result.snapshot.sensors.cpuTemp, 77);
    EXPECT_EQ(result.snapshot.sensors.fans, previous.sensors.fans);
    EXPECT_EQ(result.snapshot.sensors.thermal, now);
    EXPECT_FALSE(samplers.sensorsCreated());
}

TEST_F(SamplingJobTest, dueSensorsReplaceTheWholeReadingAndTheFullListOnlyWhenShown)
{
    const auto brief = run({everything, false, previousSnapshot(), true, false, false, 1});
    EXPECT_TRUE(samplers.sensorsCreated());
    // The whole reading is replaced, so the old 77 must not survive.
    EXPECT_NE(brief.snapshot.sensors.cpuTemp, 77);
    EXPECT_TRUE(brief.snapshot.sensors.temps.empty());
    const auto full = run({everything, true, previousSnapshot(), true, false, false, 1});
    EXPECT_FALSE(full.snapshot.sensors.temps.empty());
}

TEST_F(SamplingJobTest, anEmptyProcessListKeepsThePreviousTopApplication)
{
    // The fixture tree has no processes at all.
    const auto result = run({everything, false, previousSnapshot(), false, true, false, 1});
    // An empty list that came back differs from no list: the first says that processes were looked
    // for, the second that they were not due.
    ASSERT_TRUE(result.apps);
    EXPECT_TRUE(result.apps->empty());
    EXPECT_EQ(result.snapshot.topApp->name, "before");
}

TEST_F(SamplingJobTest, trafficIsTakenOnlyWhenDueAndAnEmptyListStillComesBack)
{
    // Not due gives no list at all, which a caller can tell apart from the empty list below.
    EXPECT_FALSE(run({everything, false, previousSnapshot(), false, false, false, 1}).appTraffic);
    const auto result = run({everything, false, previousSnapshot(), false, false, true, 3});
    ASSERT_TRUE(result.appTraffic); // the helper is not installed here: an empty list
    EXPECT_TRUE(result.appTraffic->empty());
    EXPECT_EQ(result.interval, 3);
}

TEST(SamplingJob, liveProcessesGiveATopApplication)
{
    test::CannedRunner runner;
    // A default root stands for the running system here, so the process list is real.
    Samplers samplers(sys::SysRoot{}, sys::SystemClock::instance(), "", runner);
    // The first round's result is dropped. The second uses the same samplers, so whatever they
    // remember from the first is there for it, and only that result is checked.
    sampleAll(samplers, {everything, false, Snapshot(), false, true, false, 1}, sys::SystemClock::instance());
    const auto result = sampleAll(samplers, {everything, false, Snapshot(), false, true, false, 1}, sys::SystemClock::instance());
    ASSERT_TRUE(result.apps);
    EXPECT_FALSE(result.apps->empty()); // this test process at least
    EXPECT_TRUE(result.snapshot.topApp);
}

} // namespace
} // namespace orvane
