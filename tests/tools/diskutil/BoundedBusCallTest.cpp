// The SMART helper's bus call against fake buses that stall or fail at each step of a client's
// connect, in this process, so that a sanitizer build also sees what each way out leaves behind.
#include "tools/diskutil/BoundedBusCall.h"

#include "tests/support/FakeBus.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane::diskutil {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const MethodCall managedObjects{.service = "org.freedesktop.UDisks2",
                                .path = "/org/freedesktop/UDisks2",
                                .interface = "org.freedesktop.DBus.ObjectManager",
                                .member = "GetManagedObjects"};

TEST(BoundedBusCall, NoReplyByTheDeadlineFromABusThatStallsOrFails)
{
    struct Case {
        test::BusKind kind;
        const char* name;
        bool fullQueue = false;
    };
    std::vector<Case> cases;
    for (const auto& stalled : test::stalledBuses)
        cases.push_back({.kind = stalled.kind, .name = stalled.name});
    cases.push_back({.kind = test::BusKind::unaccepted, .name = "a full queue", .fullQueue = true});
    cases.push_back({.kind = test::BusKind::hangsUp, .name = "hangs up"});
    cases.push_back({.kind = test::BusKind::rejects, .name = "rejects the login"});
    for (const auto& c : cases) {
        test::TempTree folder;
        test::FakeBus bus(folder.root().at("/bus").string(), c.kind, c.fullQueue ? 0 : 16);
        ASSERT_TRUE(bus.start().listening()) << c.name;
        if (c.fullQueue)
            bus.fillQueue();
        const auto deadline = Clock::now() + 300ms;
        EXPECT_EQ(callBefore(bus.address(), managedObjects, deadline), nullptr) << c.name;
        EXPECT_LT(Clock::now() - deadline, 2s) << c.name; // only a bound on a hang; it measures nothing
    }
    test::TempTree empty;
    EXPECT_EQ(callBefore("unix:path=" + empty.root().at("/no-bus").string(), managedObjects, Clock::now() + 300ms), nullptr);
}

} // namespace
} // namespace orvane::diskutil
