// Notifications against a private session bus started by the test, with a stand-in
// notification server served from this process on a second connection.
#include "app/model/Alerts.h"
#include "app/model/DBusNotifier.h"

#include "support/HelloOnlyBus.h"
#include "support/FakeClock.h"
#include "support/FakeNotificationServer.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QElapsedTimer>

#include <gtest/gtest.h>


namespace orvane {
namespace {

using namespace std::chrono_literals;

using test::FakeNotificationServer;
using test::waitUntil;

class PrivateBusTest : public test::OnPrivateBus<> {
protected:
    void serveNotifications()
    {
        ASSERT_TRUE(fake.serveOn(*server));
    }

    // Turns the callback into a return value by running the event loop until the answer arrives.
    // If the wait runs out the result is nullopt, which equals neither true nor false, so a
    // missing answer fails either expectation.
    std::optional<bool> askPermission(DBusNotifier& notifier)
    {
        std::optional<bool> granted;
        notifier.requestPermission([&granted](bool answer) { granted = answer; });
        waitUntil([&] { return granted.has_value(); });
        return granted;
    }

    FakeNotificationServer fake; // outlives the connection it is served on
};

// The same notifier is asked twice, so the first "no" must not be remembered once a server has
// appeared.
TEST_F(PrivateBusTest, grantedOnlyWhileAServerRuns)
{
    DBusNotifier notifier(*client);
    EXPECT_EQ(askPermission(notifier), false);
    serveNotifications();
    EXPECT_EQ(askPermission(notifier), true);
}

TEST(DBusNotifier, noBusMeansNotGranted)
{
    // A connection name that was never registered gives a disconnected QDBusConnection; the
    // callback must still come, with false.
    DBusNotifier notifier(QDBusConnection(QStringLiteral("orvane-no-such-connection")));
    std::optional<bool> granted;
    notifier.requestPermission([&granted](bool answer) { granted = answer; });
    EXPECT_TRUE(waitUntil([&] { return granted.has_value(); }));
    EXPECT_EQ(granted, false);
}

// Every call goes out without a wait: a bus that stops answering after Hello holds neither
// the question nor a notification, and the answers, 25 s away, are left to come or not.
TEST(DBusNotifier, aBusThatStopsAnsweringHoldsNothing)
{
    const test::HelloOnlyBus stalled;
    ASSERT_TRUE(stalled.connected());
    const auto& bus = stalled.connection;
    QElapsedTimer timer;
    timer.start();
    auto notifier = std::make_unique<DBusNotifier>(bus);
    notifier->requestPermission([](bool) {});
    notifier->post("Title", "Body", false);
    test::runEventsFor(50);
    notifier.reset();
    // The limit is far below the 25 s an answer may take, so a blocking wait in the constructor,
    // the question, the post or the destructor would show here.
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(PrivateBusTest, postsWithUrgencyAndHints)
{
    serveNotifications();
    DBusNotifier notifier(*client, "org.orvane.Orvane");
    notifier.post("Orvane: struggling", "Only <2 GB> & \"less\"", false);
    // Posting is asynchronous: the first notification must have arrived before the capabilities
    // change, or it could be formatted for the wrong set.
    ASSERT_TRUE(waitUntil([this] { return fake.notified.size() == 1; }));
    fake.capabilities = {"body"};
    notifier.post("Title", "Only <2 GB>", true);
    ASSERT_TRUE(waitUntil([this] { return fake.notified.size() == 2; }));

    const auto& first = fake.notified[0];
    // The indexes below follow the argument order of the Notify call, from the application name at
    // 0 to the timeout at 7.
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0].toString(), "Orvane");
    EXPECT_EQ(first[1].toUInt(), 0u);
    EXPECT_EQ(first[2].toString(), "org.orvane.Orvane");
    EXPECT_EQ(first[3].toString(), "Orvane: struggling");
    EXPECT_EQ(first[4].toString(), "Only &lt;2 GB&gt; &amp; \"less\"");
    EXPECT_TRUE(first[5].toStringList().isEmpty());
    // A map nested in a message arrives still marshalled as a QDBusArgument and has to be cast
    // before it can be read.
    const auto hints = qdbus_cast<QVariantMap>(first[6].value<QDBusArgument>());
    EXPECT_EQ(hints.value("urgency").toInt(), 2); // may break through Do Not Disturb
    EXPECT_EQ(hints.value("desktop-entry").toString(), "org.orvane.Orvane");
    EXPECT_EQ(hints.value("category").toString(), "device");
    EXPECT_EQ(hints.value("sound-name").toString(), "message-new-instant");
    EXPECT_EQ(first[7].toInt(), -1);

    const auto& second = fake.notified[1];
    EXPECT_EQ(second[4].toString(), "Only <2 GB>"); // no markup: the text as it is
    // The last argument of post decides the urgency: false gave 2 above, true gives 1 here.
    EXPECT_EQ(qdbus_cast<QVariantMap>(second[6].value<QDBusArgument>()).value("urgency").toInt(), 1);
}

// The notice that no tray was found is posted by a notifier made for it alone.
TEST_F(PrivateBusTest, aNotifierThatGoesAtOnceStillPosts)
{
    serveNotifications();
    // The temporary is destroyed at the end of this statement, before the event loop turns again,
    // so delivery must not depend on the notifier still living.
    DBusNotifier(*client).post("Orvane", "No tray", false);
    ASSERT_TRUE(waitUntil([this] { return fake.notified.size() == 1; }));
    EXPECT_EQ(fake.notified[0][4].toString(), "No tray");
}

class AlertsOnBusTest : public PrivateBusTest {
protected:
    void SetUp() override
    {
        PrivateBusTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it is checked
        // here before `client` is dereferenced.
        if (IsSkipped() || HasFatalFailure())
            return;
        utc.emplace("UTC0");
        // 1'800'000'000 is 08:00 UTC; taking off the remainder of 28'800 s gives midnight, and 12
        // h more gives noon, well away from the quiet hours used below.
        clock.wallTime = std::chrono::system_clock::time_point{std::chrono::seconds(1'800'000'000 - 1'800'000'000 % 86400)} + 12h;
        notifier = std::make_unique<DBusNotifier>(*client);
        // The text lookup simply joins key and arguments, so "why.disk" with "2 GB" is expected as
        // "why.disk2 GB".
        alerts = std::make_unique<Alerts>(*notifier, clock, [] { return true; },
                                          [](const QString& key, const QStringList& arguments) { return key + arguments.join(","); });
    }
    void TearDown() override
    {
        // Taken down in reverse order of construction, since the alerts were given the notifier.
        // After an early return from SetUp these are empty and reset does nothing.
        alerts.reset();
        notifier.reset();
        utc.reset();
        PrivateBusTest::TearDown();
    }

    // Lets every outstanding bus call finish.
    static void settle() { test::runEventsFor(300); }

    std::optional<test::PinnedTimeZone> utc;
    test::FakeClock clock;
    std::unique_ptr<DBusNotifier> notifier;
    std::unique_ptr<Alerts> alerts;
};

std::vector<ModuleHealth> health(Level disk) { return {ModuleHealth{Module::disk, disk, disk == Level::ok ? "" : "why.disk", {"2 GB"}, {}, std::nullopt}}; }

TEST_F(AlertsOnBusTest, aChangeToRedNotifiesOnce)
{
    serveNotifications();
    AlertSettings settings;
    alerts->checkAlerts(health(Level::bad), settings);
    ASSERT_TRUE(waitUntil([this] { return fake.notified.size() == 1; }));
    EXPECT_EQ(fake.notified[0][3].toString(), "n.titlestate.bad");
    EXPECT_EQ(fake.notified[0][4].toString(), "why.disk2 GB");
    // Still red, so there is no change to report. The later step to warn and back is a new change
    // to red, but comes only 600 s after the first.
    alerts->checkAlerts(health(Level::bad), settings);
    clock.advance(600s);
    alerts->checkAlerts(health(Level::warn), settings);
    alerts->checkAlerts(health(Level::bad), settings); // within the spacing
    settle();
    EXPECT_EQ(fake.notified.size(), 1u);
}

TEST_F(AlertsOnBusTest, quietHoursThatWrapMidnightHoldItBack)
{
    serveNotifications();
    clock.wallTime += 11h + 30min; // 23:30
    // 23:30 lies after the start at 22 and 01:30 before the end at 6, so both sides of midnight
    // are tried. A plain "start <= hour < end" would match neither.
    alerts->checkAlerts(health(Level::bad), AlertSettings{true, true, 22, 6, true});
    clock.advance(2h); // 01:30, a new episode
    alerts->checkAlerts(health(Level::ok), AlertSettings{true, true, 22, 6, true});
    alerts->checkAlerts(health(Level::bad), AlertSettings{true, true, 22, 6, true});
    settle();
    EXPECT_TRUE(fake.notified.empty());
}

TEST_F(AlertsOnBusTest, noServerMeansNothingIsPosted)
{
    alerts->checkAlerts(health(Level::bad), AlertSettings{});
    settle();
    EXPECT_TRUE(fake.notified.empty());
    // The alert is recorded as notified even though no server was there to show it.
    EXPECT_TRUE(alerts->lastNotified().has_value());
}

} // namespace
} // namespace orvane
