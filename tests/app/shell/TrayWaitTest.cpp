/*
 * Drives a real TrayWait with a counting probe in place of the tray check and runs the event loop
 * so that its timers fire. Recorder tallies the looks and the signals, and the tests compare those
 * tallies with the timing in quick.
 */
#include "app/shell/TrayWait.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr TrayWait::Timing quick{10, 100, 30};

struct Recorder {
    int ready = 0;
    int missing = 0;
    int asked = 0;

    void watch(TrayWait& wait)
    {
        QObject::connect(&wait, &TrayWait::trayReady, [this] { ++ready; });
        QObject::connect(&wait, &TrayWait::trayMissing, [this] { ++missing; });
    }
};

TEST(TrayWaitTest, ATrayThatIsThereIsReportedAtOnce)
{
    Recorder seen;
    TrayWait wait([&] { return ++seen.asked, true; }, quick);
    // Connected before start(), because a tray already there is reported inside that call, not
    // later from the event loop.
    seen.watch(wait);
    wait.start();
    EXPECT_EQ(seen.ready, 1);
    test::runEventsFor(60);
    EXPECT_EQ(seen.asked, 1) << "no more looking once the tray is there";
    EXPECT_EQ(seen.missing, 0);
}

TEST(TrayWaitTest, ATrayThatComesWithinTheBoundIsReportedWithoutAComplaint)
{
    Recorder seen;
    // Three looks fail and the fourth succeeds, roughly 30 ms in at 10 ms a look.
    TrayWait wait([&] { return ++seen.asked >= 4; }, quick);
    seen.watch(wait);
    wait.start();
    ASSERT_TRUE(test::waitUntil([&] { return seen.ready == 1; }, 2000));
    EXPECT_EQ(seen.missing, 0);
}

TEST(TrayWaitTest, AMissingTrayIsReportedOnceAndLookedForLessOftenUntilItComes)
{
    Recorder seen;
    bool trayThere = false;
    TrayWait wait([&] { return ++seen.asked, trayThere; }, quick);
    seen.watch(wait);
    wait.start();
    ASSERT_TRUE(test::waitUntil([&] { return seen.missing == 1; }, 2000));
    const int askedByTheBound = seen.asked;
    test::runEventsFor(150);
    EXPECT_EQ(seen.missing, 1);
    EXPECT_GT(seen.asked, askedByTheBound);
    // 150 ms holds about 5 looks at 30 ms but about 15 at 10 ms, so a limit of 10 tells the two
    // apart.
    EXPECT_LT(seen.asked - askedByTheBound, 10) << "the slow poll is every 30 ms, not every 10";
    trayThere = true;
    ASSERT_TRUE(test::waitUntil([&] { return seen.ready == 1; }, 2000));
    EXPECT_EQ(seen.missing, 1);
}

} // namespace
} // namespace orvane
