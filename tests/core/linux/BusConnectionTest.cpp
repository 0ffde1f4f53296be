#include "core/linux/BusConnection.h"

#include "core/linux/BusAddress.h"

#include "support/FakeBus.h"
#include "support/TempTree.h"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

using namespace std::chrono_literals;
using test::BusKind;
using test::FakeBus;

// A limit that the stalled buses run out; the answering ones answer long before it.
constexpr auto limit = 300ms;
// A bound far beyond any wait here: the hangs it guards against have no end.
constexpr auto prompt = 5s;

// A fake bus in a folder of its own.
struct BusFolder {
    test::TempTree folder;
    std::string socket() const { return folder.root().at("/bus").string(); }
};

// Runs a connection's open on its own thread; the future tells how it ended.
struct RunningOpen {
    RunningOpen(std::string address, std::chrono::milliseconds openLimit)
        : bus(std::move(address)), reach(std::async(std::launch::async, [this, openLimit] { return bus.open(openLimit); }))
    {
    }
    ~RunningOpen() { bus.cancel(); } // the future then waits for the open to end
    bool endsWithin(std::chrono::milliseconds bound) const { return reach.wait_for(bound) == std::future_status::ready; }

    BusConnection bus;
    std::future<BusReach> reach;
};

const char* nameOf(BusKind kind)
{
    switch (kind) {
    case BusKind::unaccepted: return "unaccepted";
    case BusKind::silent: return "silent";
    case BusKind::firstLine: return "first line only";
    case BusKind::loginOnly: return "login only";
    case BusKind::hangsUp: return "hangs up";
    case BusKind::rejects: return "rejects";
    case BusKind::answers: return "answers";
    case BusKind::noisy: return "noisy";
    case BusKind::unicast: return "unicast";
    case BusKind::firstOnly: return "first connection only";
    case BusKind::helloOnly: return "Hello only";
    case BusKind::floods: return "floods";
    case BusKind::firstAcceptedOnly: return "first accepted only";
    }
    return "";
}

TEST(BusConnectionTest, EachKindOfBusWithinTheLimit)
{
    const struct Case {
        BusKind kind;
        BusReach reach;
    } cases[] = {
        {BusKind::unaccepted, BusReach::silent},
        {BusKind::silent, BusReach::silent},
        {BusKind::firstLine, BusReach::silent},
        {BusKind::loginOnly, BusReach::silent},
        {BusKind::hangsUp, BusReach::gone},
        {BusKind::rejects, BusReach::gone},
        {BusKind::answers, BusReach::answered},
    };
    for (const auto& c : cases) {
        BusFolder folder;
        FakeBus bus(folder.socket(), c.kind);
        ASSERT_TRUE(bus.start().listening());
        RunningOpen running(bus.address(), limit);
        ASSERT_TRUE(running.endsWithin(prompt)) << nameOf(c.kind);
        EXPECT_EQ(running.reach.get(), c.reach) << nameOf(c.kind);
    }
}

TEST(BusConnectionTest, AddressesWithoutABusToReach)
{
    BusFolder folder;
    FakeBus answering(folder.socket(), BusKind::answers);
    answering.start();
    FakeBus full(folder.folder.root().at("/full").string(), BusKind::answers, 0);
    full.fillQueue();
    const std::string oddPath = folder.folder.root().at("/a bus, odd=").string();
    FakeBus oddlyNamed(oddPath, BusKind::answers);
    oddlyNamed.start();
    // sd-bus would start the program an address of this transport names.
    const std::string started = folder.folder.root().at("/started").string();
    const std::string program = "unixexec:path=/bin/sh,argv1=-c,argv2=touch%20" + escapeBusValue(started);
    const struct Case {
        const char* name;
        std::string address;
        BusReach reach;
    } cases[] = {
        {"no socket", "unix:path=/nonexistent/bus", BusReach::gone},
        {"empty", "", BusReach::gone},
        {"another transport comes first", "tcp:host=127.0.0.1,port=9;" + answering.address(), BusReach::unsupported},
        {"a program comes first", program + ";" + answering.address(), BusReach::unsupported},
        {"a program after a socket that takes no connection", "unix:path=/nonexistent/bus;" + program, BusReach::gone},
        {"malformed", "unix:path=/a%zz", BusReach::unsupported},
        {"the first socket that takes the connection", "unix:path=/nonexistent/bus;" + answering.address(), BusReach::answered},
        // A full queue refuses only for now: that socket may yet take the connection, the missing one never will.
        {"a socket with a full queue, then none", full.address() + ";unix:path=/nonexistent/bus", BusReach::silent},
        {"a socket with a full queue, then one that takes the connection", full.address() + ";" + answering.address(),
         BusReach::answered},
        {"a socket in the abstract namespace", "unix:abstract=orvane-no-such-bus", BusReach::gone},
        {"a path with characters escaped", "unix:path=" + escapeBusValue(oddPath), BusReach::answered},
    };
    for (const auto& c : cases) {
        RunningOpen running(c.address, limit);
        ASSERT_TRUE(running.endsWithin(prompt)) << c.name;
        EXPECT_EQ(running.reach.get(), c.reach) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(started));
}

TEST(BusConnectionTest, ABusThatAnswersLateWithinTheLimit)
{
    // Taken into the queue and not yet accepted; or refused for now, the queue being full.
    for (const bool fullQueue : {false, true}) {
        BusFolder folder;
        FakeBus bus(folder.socket(), BusKind::answers, fullQueue ? 0 : 16);
        if (fullQueue)
            bus.fillQueue();
        RunningOpen running(bus.address(), 60s);
        EXPECT_FALSE(running.endsWithin(300ms)) << fullQueue;
        bus.start();
        ASSERT_TRUE(running.endsWithin(prompt)) << fullQueue;
        EXPECT_EQ(running.reach.get(), BusReach::answered) << fullQueue;
    }
}

TEST(BusConnectionTest, ACancelFreesEveryWait)
{
    for (const BusKind kind : {BusKind::unaccepted, BusKind::silent, BusKind::firstLine, BusKind::loginOnly}) {
        BusFolder folder;
        FakeBus bus(folder.socket(), kind);
        bus.start();
        RunningOpen running(bus.address(), 60s);
        EXPECT_FALSE(running.endsWithin(200ms)) << nameOf(kind);
        running.bus.cancel();
        ASSERT_TRUE(running.endsWithin(prompt)) << nameOf(kind);
        EXPECT_EQ(running.reach.get(), BusReach::cancelled) << nameOf(kind);
    }

    BusFolder folder;
    FakeBus full(folder.socket(), BusKind::answers, 0);
    full.fillQueue();
    RunningOpen running(full.address(), 60s);
    EXPECT_FALSE(running.endsWithin(300ms));
    running.bus.cancel();
    ASSERT_TRUE(running.endsWithin(prompt));
    EXPECT_EQ(running.reach.get(), BusReach::cancelled) << "while the queue is full";
}

TEST(BusConnectionTest, CancelledBeforeOpening)
{
    BusFolder folder;
    FakeBus bus(folder.socket(), BusKind::answers);
    bus.start();
    BusConnection connection(bus.address());
    connection.cancel();
    connection.cancel();
    EXPECT_EQ(connection.open(prompt), BusReach::cancelled);
    EXPECT_FALSE(connection.nextSignal());
}

TEST(BusConnectionTest, ListensForTheSignalsOfARule)
{
    BusFolder folder;
    FakeBus bus(folder.socket(), BusKind::answers);
    bus.start();
    BusConnection connection(bus.address());
    ASSERT_EQ(connection.open(prompt), BusReach::answered);
    ASSERT_EQ(connection.addMatch("type='signal'", prompt), BusReach::answered);
    // The bus's NameAcquired came while the rule was not in place yet, and is passed over.
    const auto announced = connection.nextSignal();
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->member, "PrepareForSleep");
    EXPECT_EQ(announced->flag, true);

    auto next = std::async(std::launch::async, [&] { return connection.nextSignal(); });
    EXPECT_EQ(next.wait_for(200ms), std::future_status::timeout);
    connection.cancel();
    ASSERT_EQ(next.wait_for(prompt), std::future_status::ready);
    EXPECT_FALSE(next.get());
}

TEST(BusConnectionTest, MessagesItCannotUseArePassedOver)
{
    BusFolder folder;
    FakeBus bus(folder.socket(), BusKind::noisy);
    bus.start();
    BusConnection connection(bus.address());
    ASSERT_EQ(connection.open(prompt), BusReach::answered);
    ASSERT_EQ(connection.addMatch("type='signal'", prompt), BusReach::answered);
    const auto announced = connection.nextSignal();
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->member, "PrepareForSleep");
}

// What the SMART helper asks udisks2 through: the one deadline covers the call's reply too.
TEST(BusConnectionTest, ACallThatIsNeverAnsweredEndsAtItsDeadlineWithNoReply)
{
    BusFolder folder;
    FakeBus bus(folder.socket(), BusKind::helloOnly);
    ASSERT_TRUE(bus.start().listening());
    BusConnection connection(bus.address());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    ASSERT_EQ(connection.open(deadline), BusReach::answered);
    const MethodCall managedObjects{.service = "org.freedesktop.UDisks2",
                                    .path = "/org/freedesktop/UDisks2",
                                    .interface = "org.freedesktop.DBus.ObjectManager",
                                    .member = "GetManagedObjects"};
    EXPECT_EQ(connection.call(managedObjects, deadline), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - deadline, prompt); // only a bound on a hang
    EXPECT_EQ(connection.call(managedObjects, deadline), nullptr) << "a connection given up is not used again";
}

// Any peer on the bus may send to this connection's name, as fast as it likes; the limit still holds.
TEST(BusConnectionTest, ARuleUnansweredUnderAFloodEndsAtItsLimit)
{
    BusFolder folder;
    FakeBus bus(folder.socket(), BusKind::floods);
    ASSERT_TRUE(bus.start().listening());
    BusConnection connection(bus.address());
    ASSERT_EQ(connection.open(prompt), BusReach::answered);
    // A rule the flood does not match, so nothing it sends is kept.
    auto reach = std::async(std::launch::async, [&] { return connection.addMatch("type='signal',member='Unsent'", limit); });
    const bool ended = reach.wait_for(prompt) == std::future_status::ready;
    connection.cancel(); // frees a wait that runs on, so the test ends either way
    ASSERT_TRUE(ended) << "still waiting after " << prompt.count() << " s; sd-bus's own timer for the call is 25 s";
    EXPECT_EQ(reach.get(), BusReach::silent);
}

TEST(BusConnectionTest, NoSignalsWithoutABus)
{
    BusConnection connection("unix:path=/nonexistent/bus");
    EXPECT_EQ(connection.open(prompt), BusReach::gone);
    EXPECT_EQ(connection.addMatch("type='signal'", prompt), BusReach::gone);
    EXPECT_FALSE(connection.nextSignal());
}

} // namespace
} // namespace orvane::sys
