/*
 * Runs the sleep listener against a fake bus on a socket in a scratch folder. openAndListen has to
 * succeed before announcements can be taken; next then blocks until one arrives or cancel is
 * called from another thread. Blocking calls mostly run through std::async, so a hang shows up as
 * a failed wait.
 */
#include "core/linux/SleepSignals.h"

#include "support/FakeBus.h"
#include "support/TempTree.h"

#include <future>
#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

using namespace std::chrono_literals;
using test::BusKind;

// A bound far beyond any wait here: the hangs it guards against have no end.
constexpr auto prompt = 5s;

TEST(SleepSignalsTest, OnlyLogindsBroadcastCounts)
{
    // In the last case the announcement sent to this connection alone is skipped, so the first one
    // taken is the false that follows.
    const struct Case {
        BusKind kind;
        const char* name;
        bool first; // the first announcement taken
    } cases[] = {
        {BusKind::answers, "sleep announced", true},
        {BusKind::noisy, "after a message too long to keep and one of an unknown type", true},
        // The bus delivers a signal sent to this connection alone whatever the rule says.
        {BusKind::unicast, "a sleep sent to this connection alone is passed over", false},
    };
    for (const auto& c : cases) {
        test::TempTree folder;
        test::FakeBus bus(folder.root().at("/bus").string(), c.kind);
        ASSERT_TRUE(bus.start().listening()) << c.name;
        SleepSignals signals(bus.address());
        ASSERT_EQ(signals.openAndListen(prompt), BusReach::answered) << c.name;
        // Declared after signals, so it is destroyed first: its destructor waits for the task,
        // which still uses signals.
        auto next = std::async(std::launch::async, [&] { return signals.next(); });
        ASSERT_EQ(next.wait_for(prompt), std::future_status::ready) << c.name;
        EXPECT_EQ(next.get(), c.first) << c.name;

        next = std::async(std::launch::async, [&] { return signals.next(); });
        // Still waiting after 200 ms shows that no further announcement was queued, and that
        // cancel below meets a next that is really blocked.
        EXPECT_EQ(next.wait_for(200ms), std::future_status::timeout) << c.name;
        signals.cancel();
        ASSERT_EQ(next.wait_for(prompt), std::future_status::ready) << c.name;
        EXPECT_EQ(next.get(), std::nullopt) << c.name;
    }
}

TEST(SleepSignalsTest, AStalledBusIsGivenUpWithinTheLimit)
{
    for (const auto& stalled : test::stalledBuses) {
        test::TempTree folder;
        test::FakeBus bus(folder.root().at("/bus").string(), stalled.kind);
        ASSERT_TRUE(bus.start().listening()) << stalled.name;
        SleepSignals signals(bus.address());
        auto reach = std::async(std::launch::async, [&] { return signals.openAndListen(300ms); });
        ASSERT_EQ(reach.wait_for(prompt), std::future_status::ready) << stalled.name;
        EXPECT_EQ(reach.get(), BusReach::silent) << stalled.name;
        // After a failed opening next returns at once, so it can be called here without a thread.
        EXPECT_EQ(signals.next(), std::nullopt) << stalled.name;
    }
}

} // namespace
} // namespace orvane::sys
