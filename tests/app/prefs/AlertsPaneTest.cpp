/*
 * Checks the alerts pane from its controls through to the stored settings and the posted
 * notification. Most tests click a control and then look at the settings, at the recorded writes,
 * or at a recording notifier that can grant or deny permission. The last group puts a real
 * DBusNotifier behind the same pane and reads the calls that reach a notification server on a
 * private bus. Posting may finish after the click returns, so those tests run the event loop
 * before they look.
 */
#include "app/prefs/AlertsPane.h"

#include "app/model/Alerts.h"
#include "app/model/DBusNotifier.h"
#include "app/prefs/PrefsFixture.h"
#include "app/text/Localization.h"

#include "support/EventLoop.h"
#include "support/FakeNotificationServer.h"
#include "support/PrivateSessionBus.h"
#include "support/WidgetInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QPushButton>

namespace orvane {
namespace {

using test::choose;
using test::control;

// Quiet hours that hold the present hour.
void quietNow(AppSettings& settings)
{
    const int hour = localHour(std::chrono::system_clock::now());
    settings.setQuietOn(true);
    settings.setQuietFrom(hour);
    // The end wraps past midnight: at 23 the quiet hours run from 23 to 0.
    settings.setQuietTo((hour + 1) % 24);
}

class AlertsPaneTest : public test::PrefsTest {
protected:
    // The identity is asked for through a function, so a test can change appIdentity after the
    // pane is built and the next press sees the new value. The pane is on the heap so that a test
    // can also destroy it early.
    std::unique_ptr<AlertsPane> make(Notifier& centre) { return std::make_unique<AlertsPane>(TestNotice{*settings, centre, [this] { return appIdentity; }}); }
    static void test(const AlertsPane& pane)
    {
        // The click may only start the work, so events are run before the caller counts posts.
        control<QPushButton>(pane, "s.testNotify").click();
        test::settle();
    }
};

class AlertsInBothLanguages : public test::PrefsInBothLanguages {};

TEST_P(AlertsInBothLanguages, QuietHoursShowTwentyFourHoursBetweenTheQuietAndFocusSwitches)
{
    // The identity function is left empty because nothing here presses the test button.
    AlertsPane pane({*settings, notifier, {}});
    QComboBox* from = pane.findChild<QComboBox*>("s.quietFrom");
    QComboBox* to = pane.findChild<QComboBox*>("s.quietTo");
    QWidget* hours = from->parentWidget();
    // The pane is not shown in this test, so isVisible would be false either way. isHidden tells
    // whether the row itself was hidden.
    EXPECT_TRUE(hours->isHidden());
    pane.findChild<QCheckBox*>("s.quiet")->click();
    EXPECT_TRUE(settings->quietOn());
    EXPECT_FALSE(hours->isHidden());
    ASSERT_EQ(from->count(), 24);
    EXPECT_EQ(from->itemText(0), "00:00");
    EXPECT_EQ(from->itemText(23), "23:00");
    // The default range crosses midnight, from 23 to 8.
    EXPECT_EQ(from->currentText(), "23:00");
    EXPECT_EQ(to->currentText(), "08:00");
    EXPECT_EQ(from->accessibleName(), loc("s.quietFrom"));
    EXPECT_EQ(pane.findChild<QCheckBox*>("s.respectFocus")->text(),
              GetParam() == Lang::ru ? "Молчать в режиме «Не беспокоить»" : "Stay silent in Do Not Disturb");
    // Row order is Tab order: the hours come between the quiet switch and the Focus switch.
    const auto stops = test::tabStops(pane);
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(stops.size(), 6);
    EXPECT_EQ(stops[1], pane.findChild<QCheckBox*>("s.quiet"));
    EXPECT_EQ(stops[2], from);
    EXPECT_EQ(stops[3], to);
    EXPECT_EQ(stops[4], pane.findChild<QCheckBox*>("s.respectFocus"));
}

INSTANTIATE_TEST_SUITE_P(Languages, AlertsInBothLanguages, testing::Values(Lang::en, Lang::ru), test::languageName);

TEST_F(AlertsPaneTest, EachControlStoresItsSettingWithOneSave)
{
    auto pane = make(notifier);
    // With quiet hours already on, the hour boxes are in use and the later click on the switch
    // turns it off.
    settings->setQuietOn(true);
    // The name labels a failure and is also the key expected in the recorded writes, so it must
    // match the stored key exactly.
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<bool()> stored;
    } cases[] = {
        {"respectFocus", [&] { control<QCheckBox>(*pane, "s.respectFocus").click(); }, [&] { return !settings->respectFocus(); }},
        {"quietFrom", [&] { choose(control<QComboBox>(*pane, "s.quietFrom"), 8); }, [&] { return settings->quietFrom() == 8; }},
        {"quietTo", [&] { choose(control<QComboBox>(*pane, "s.quietTo"), 8); }, [&] { return settings->quietTo() == 8; }},
        {"quietOn", [&] { control<QCheckBox>(*pane, "s.quiet").click(); }, [&] { return !settings->quietOn(); }},
        {"notify", [&] { control<QCheckBox>(*pane, "s.notify").click(); }, [&] { return !settings->notify(); }},
    };
    for (const auto& c : cases) {
        // Cleared before each action, so a second save or a save of some other key would show up
        // in the comparison.
        local->writes.clear();
        c.act();
        EXPECT_TRUE(c.stored()) << c.name;
        EXPECT_EQ(local->writes, std::vector<std::string>{c.name});
    }
    // By now the quiet switch has been turned off by its own case, yet the hour chosen earlier is
    // still in the box.
    EXPECT_EQ(control<QComboBox>(*pane, "s.quietFrom").currentText(), "08:00") << "hidden hours keep their values";
}

TEST_F(AlertsPaneTest, HoursSetElsewhereShowAndAnHourNoOptionHoldsStaysStored)
{
    auto pane = make(notifier);
    settings->setQuietFrom(21);
    EXPECT_EQ(control<QComboBox>(*pane, "s.quietFrom").currentText(), "21:00");
    // The options run from 0 to 23, so 25 matches none of them.
    settings->setQuietTo(25); // as a synced file may bring it
    // The setters above save too. Clearing here leaves the count at the end to what building and
    // showing the second pane would write.
    local->writes.clear();
    auto another = make(notifier);
    another->show();
    // Index -1 means no option is selected. Falling back to the first option could store 0 over
    // the 25.
    EXPECT_EQ(control<QComboBox>(*another, "s.quietTo").currentIndex(), -1);
    EXPECT_EQ(settings->quietTo(), 25);
    EXPECT_EQ(saves(), 0u);
}

TEST_F(AlertsPaneTest, TurningNotificationsOnAsksOnceAndOffAsksNothing)
{
    // Starting from off makes the first click the one that turns notifications on and asks for
    // permission.
    settings->setNotify(false);
    auto pane = make(notifier);
    control<QCheckBox>(*pane, "s.notify").click();
    EXPECT_TRUE(settings->notify());
    EXPECT_EQ(notifier.permissionRequests, 1);
    control<QCheckBox>(*pane, "s.notify").click();
    EXPECT_EQ(notifier.permissionRequests, 1);
}

TEST_F(AlertsPaneTest, TheTestPostsOnceWhateverNotifyAndTheQuietHoursSay)
{
    // Notifications off and quiet hours in force would each silence an ordinary alert. The test
    // button has to post in spite of both.
    settings->setNotify(false);
    quietNow(*settings);
    auto pane = make(notifier);
    test(*pane);
    ASSERT_EQ(notifier.posts.size(), 1u);
    const auto& [title, body, respectFocus] = notifier.posts[0];
    EXPECT_EQ(title, "Orvane: " + loc("s.alerts"));
    EXPECT_EQ(body, loc("n.test"));
    EXPECT_TRUE(respectFocus);
    // One granted test asks twice. Without a desktop entry it stops after the first request, as
    // the next test shows.
    EXPECT_EQ(notifier.permissionRequests, 2);
}

TEST_F(AlertsPaneTest, TheTestPostsNothingWhenDeniedOrNotInstalled)
{
    auto pane = make(notifier);
    notifier.grant = false;
    test(*pane);
    EXPECT_TRUE(notifier.posts.empty());
    notifier.grant = true;
    // Forgets the requests of the denied press, so the count below belongs to the second press
    // alone.
    notifier.permissionRequests = 0;
    appIdentity = false;
    test(*pane);
    EXPECT_TRUE(notifier.posts.empty());
    EXPECT_EQ(notifier.permissionRequests, 1) << "without a desktop entry it asks only once";
}

TEST_F(AlertsPaneTest, ATestUnderWayOutlivesThePane)
{
    auto pane = make(notifier);
    control<QPushButton>(*pane, "s.testNotify").click();
    pane.reset(); // a language change rebuilds the window meanwhile
    test::settle();
    // The post still arrives although the pane is gone, so work under way must not depend on the
    // pane or its widgets.
    EXPECT_EQ(notifier.posts.size(), 1u);
}

// The test button against a private session bus with a stand-in notification server.
class AlertsOnPrivateBus : public test::OnPrivateBus<AlertsPaneTest> {
protected:
    void SetUp() override
    {
        OnPrivateBus::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function but not this one. Without
        // the check, client could be dereferenced before it is set.
        if (IsSkipped() || HasFatalFailure())
            return;
        centre = std::make_unique<DBusNotifier>(*client);
    }
    void TearDown() override
    {
        // The notifier was built on the client connection, so it goes before the base class takes
        // the bus down.
        centre.reset();
        OnPrivateBus::TearDown();
    }
    int urgencyOf(std::size_t i) const
    {
        // Argument 6 of Notify is the map of hints, which arrives still packed as a QDBusArgument
        // and has to be unpacked first. A missing urgency would read as 0, so the 1 and 2 expected
        // below cannot come from an absent hint.
        return qdbus_cast<QVariantMap>(fake.notified[i][6].value<QDBusArgument>()).value("urgency").toInt();
    }

    test::FakeNotificationServer fake; // outlives the connection it is served on
    std::unique_ptr<DBusNotifier> centre;
};

TEST_F(AlertsOnPrivateBus, OneNotifyWithTheTestTextAndTheUrgencyOfTheFocusChoice)
{
    ASSERT_TRUE(fake.serveOn(*server));
    settings->setNotify(false);
    quietNow(*settings);
    auto pane = make(*centre);
    control<QPushButton>(*pane, "s.testNotify").click();
    // The call crosses the bus, so the test waits for it to arrive. Arguments 3 and 4 are the
    // summary and the body.
    ASSERT_TRUE(test::waitUntil([this] { return fake.notified.size() == 1; }));
    EXPECT_EQ(fake.notified[0][3].toString(), "Orvane: " + loc("s.alerts"));
    EXPECT_EQ(fake.notified[0][4].toString(), loc("n.test"));
    // Urgency 1 is normal and 2 is critical in the desktop notification protocol.
    EXPECT_EQ(urgencyOf(0), 1);

    settings->setRespectFocus(false);
    control<QPushButton>(*pane, "s.testNotify").click();
    ASSERT_TRUE(test::waitUntil([this] { return fake.notified.size() == 2; }));
    EXPECT_EQ(urgencyOf(1), 2) << "may break through Do Not Disturb";
    // Waits a little longer, so that a late duplicate would be counted.
    test::runEventsFor(200);
    EXPECT_EQ(fake.notified.size(), 2u);
}

TEST_F(AlertsOnPrivateBus, NothingWithoutAServerOrADesktopEntry)
{
    auto pane = make(*centre);
    control<QPushButton>(*pane, "s.testNotify").click();
    // The first press gets its time before the server appears. Otherwise a slow call could still
    // find the server and be counted.
    test::runEventsFor(300);
    ASSERT_TRUE(fake.serveOn(*server));
    appIdentity = false;
    control<QPushButton>(*pane, "s.testNotify").click();
    test::runEventsFor(300);
    EXPECT_TRUE(fake.notified.empty());
}

} // namespace
} // namespace orvane
