/*
 * Checks which jobs a tick is told to run and how a value history is trimmed. The plan tests build
 * a TickInputs with quiet(), switch on the condition they are about and read the flags that
 * planTick returns. The tick number is part of that input, so tick 31 can be tried without running
 * the thirty before it.
 */
#include "app/model/Series.h"
#include "app/model/TickPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

// Sensors and network are on and the other fields keep their TickInputs defaults, so a flag that
// changes in a test is due to the field that test sets.
TickInputs quiet(int64_t n)
{
    TickInputs in;
    in.n = n;
    in.sensorsEnabled = true;
    in.networkEnabled = true;
    return in;
}

TEST(TickPlan, FirstTickTakesEverythingThatIsOn)
{
    TickInputs in = quiet(1);
    in.ping = true;
    in.wifiName = true;
    const TickPlan plan = planTick(in);
    EXPECT_TRUE(plan.processesDue);
    EXPECT_TRUE(plan.sensorsDue);
    EXPECT_TRUE(plan.latencyDue);
    EXPECT_TRUE(plan.wifiDue);
    EXPECT_FALSE(plan.trafficDue);
}

TEST(TickPlan, ProcessesWithoutDetailFollowTheFifthTickOrABusyProcessor)
{
    struct Case {
        int64_t n;
        double cpu;
        bool due;
    };
    // The processor has to be above 0.5, so 0.5 itself does not count as busy. Ticks 6 and 11
    // leave 1 when divided by 5 and are due even when calm; 7 leaves 2 and is not.
    const Case cases[] = {{2, 0.5, false}, {2, 0.51, true}, {6, 0.0, true}, {7, 0.0, false}, {11, 0.2, true}};
    for (const auto& c : cases) {
        TickInputs in = quiet(c.n);
        in.publishedCpuTotal = c.cpu;
        EXPECT_EQ(planTick(in).processesDue, c.due) << "n=" << c.n << " cpu=" << c.cpu;
    }
}

TEST(TickPlan, DetailedSamplesProcessesAlwaysAndSensorsOnlyWhenEnabled)
{
    TickInputs in = quiet(3);
    in.detailed = true;
    EXPECT_TRUE(planTick(in).processesDue);
    EXPECT_TRUE(planTick(in).sensorsDue);
    in.sensorsEnabled = false;
    EXPECT_FALSE(planTick(in).sensorsDue);

    in = quiet(3);
    // Enabled sensors are not enough on tick 3: without detail they wait for their own tick.
    EXPECT_FALSE(planTick(in).sensorsDue);
}

TEST(TickPlan, TrafficOnEvenTicksWhileWanted)
{
    TickInputs in = quiet(7);
    in.trafficWanted = true;
    EXPECT_FALSE(planTick(in).trafficDue);
    in.n = 8;
    EXPECT_TRUE(planTick(in).trafficDue);
    in.trafficWanted = false;
    EXPECT_FALSE(planTick(in).trafficDue);
}

TEST(TickPlan, LatencyCadenceFollowsTheInterval)
{
    // Gathers the ticks from 1 to 70 with a probe, which shows the first tick as well as the
    // spacing.
    auto probes = [](double interval, bool networkEnabled = true) {
        std::vector<int64_t> ticks;
        for (int64_t n = 1; n <= 70; ++n) {
            TickInputs in = quiet(n);
            in.ping = true;
            in.networkEnabled = networkEnabled;
            in.interval = interval;
            if (planTick(in).latencyDue)
                ticks.push_back(n);
        }
        return ticks;
    };
    // Spacing times interval stays at 30: every 30 ticks at interval 1, every 10 ticks at interval
    // 3.
    EXPECT_EQ(probes(1), (std::vector<int64_t>{1, 31, 61}));
    EXPECT_EQ(probes(3), (std::vector<int64_t>{1, 11, 21, 31, 41, 51, 61}));
    // At 45 even tick 1 has no probe, unlike at the shorter intervals.
    EXPECT_TRUE(probes(45).empty());
    EXPECT_TRUE(probes(1, false).empty());
}

TEST(TickPlan, WifiNameEveryTenthTick)
{
    TickInputs in = quiet(11);
    in.wifiName = true;
    EXPECT_TRUE(planTick(in).wifiDue);
    in.n = 12;
    EXPECT_FALSE(planTick(in).wifiDue);
}

TEST(TickPlan, TimerIntervalIsClampedWhateverIsStored)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Finite values are held between 0.5 and 60. Infinities and NaN become 1 instead of the
    // nearest bound.
    const std::pair<double, double> cases[] = {{1, 1},         {3, 3},      {0, 0.5},   {-4, 0.5},  {0.01, 0.5},
                                               {1e9, 60},      {inf, 1},    {-inf, 1},  {std::nan(""), 1}};
    for (const auto& [stored, used] : cases)
        EXPECT_EQ(timerInterval(stored), used) << stored;
}

TEST(Series, KeepsTheNewestSixtyValues)
{
    // One push more than the capacity: 1 drops off the front and 2 to 61 remain in order.
    std::vector<double> list;
    for (int i = 1; i <= 61; ++i)
        Series::push(list, i);
    ASSERT_EQ(list.size(), Series::capacity);
    EXPECT_EQ(list.front(), 2);
    EXPECT_EQ(list.back(), 61);
}

} // namespace
} // namespace orvane
