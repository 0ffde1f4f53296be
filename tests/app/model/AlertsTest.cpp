/*
 * Feeds Alerts made-up health readings under a fake clock and checks what reaches a fake notifier.
 * An episode starts when the level turns red and ends when it falls below red; it can notify only
 * once, at its start. Settings, quiet hours, installation, spacing and permission can each hold
 * that one notification back, and most tests change a single one of them. A held-back episode
 * stays silent even after the obstacle is gone.
 */
#include "app/model/Alerts.h"

#include "support/FakeClock.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>


namespace orvane {
namespace {

using namespace std::chrono_literals;

// Records what was asked of it; permission is answered at once with `grant`.
class FakeNotifier final : public Notifier {
public:
    struct Posted {
        QString title;
        QString body;
        bool respectFocus;
        bool operator==(const Posted&) const = default;
    };

    // The completion runs inside the call, so the result is settled when checkAlerts returns and
    // no event loop is needed.
    void requestPermission(std::function<void(bool granted)> completion) override
    {
        ++permissionRequests;
        completion(grant);
    }
    void post(const QString& title, const QString& body, bool respectFocus) override { posted.push_back({title, body, respectFocus}); }

    bool grant = true;
    int permissionRequests = 0;
    std::vector<Posted> posted;
};

// Shows the key with its arguments, as in "n.title(state.bad)", so the tests check which text was
// asked for and not its translation.
QString fakeLocalize(const QString& key, const QStringList& arguments)
{
    return arguments.isEmpty() ? key : key + "(" + arguments.join(",") + ")";
}

// Memory comes before disk, which matters when both are equally bad.
std::vector<ModuleHealth> healthAt(Level disk, Level memory = Level::ok)
{
    ModuleHealth cpu{Module::cpu, Level::ok, "", {}, {}, std::nullopt};
    ModuleHealth mem{Module::memory, memory, memory == Level::ok ? "" : "why.memory", {}, {}, std::nullopt};
    ModuleHealth dsk{Module::disk, disk, disk == Level::ok ? "" : "why.disk", {"2 GB"}, {}, std::nullopt};
    return {cpu, mem, dsk};
}

const auto red = healthAt(Level::bad);
const auto amber = healthAt(Level::warn);
const auto green = healthAt(Level::ok);

// 2027-01-15 00:00 UTC; the tests run in UTC so the hours are those of this day.
const std::chrono::system_clock::time_point midnight{std::chrono::seconds(1'800'000'000 - 1'800'000'000 % 86400)};

class AlertsTest : public ::testing::Test {
protected:
    void SetUp() override { at(12h); }

    void at(std::chrono::minutes sinceMidnight) { clock.wallTime = midnight + sinceMidnight; }

    // Quiet hours go by the local hour, so the zone is pinned.
    test::PinnedTimeZone utc{"UTC0"};
    test::FakeClock clock;
    FakeNotifier centre;
    bool installed = true;
    // Declared after the notifier, the clock and the flag it depends on, as members are built in
    // order. The lambda reads `installed` at each call, so a test can change it later.
    Alerts alerts{centre, clock, [this] { return installed; }, fakeLocalize};
    AlertSettings settings;
};

TEST_F(AlertsTest, firstRedNotifiesWithTheWorstReason)
{
    alerts.checkAlerts(healthAt(Level::bad, Level::bad), settings);
    ASSERT_EQ(centre.posted.size(), 1u);
    // Both modules are red, and the earlier one, memory, supplies the reason.
    EXPECT_EQ(centre.posted[0], (FakeNotifier::Posted{"n.title(state.bad)", "why.memory", true}));
    EXPECT_EQ(alerts.lastNotified(), clock.wallTime);
    EXPECT_EQ(alerts.lastLevel(), Level::bad);
}

TEST_F(AlertsTest, anEpisodeThatStaysRedNotifiesOnce)
{
    alerts.checkAlerts(red, settings);
    // Two hours is well past the spacing, so only the running episode can keep the second check
    // silent.
    clock.advance(2h);
    alerts.checkAlerts(red, settings);
    EXPECT_EQ(centre.posted.size(), 1u);
}

TEST_F(AlertsTest, spacingCountsFromTheLastAttempt)
{
    // The gap must be longer than 900 seconds: at exactly 900 the second notification is still
    // held back, at 901 it goes out.
    const struct {
        std::chrono::seconds after;
        size_t notifications;
    } cases[] = {{600s, 1}, {900s, 1}, {901s, 2}};
    for (const auto& c : cases) {
        FakeNotifier fresh;
        Alerts a{fresh, clock, [] { return true; }, fakeLocalize};
        const auto start = clock.wallTime;
        a.checkAlerts(red, settings);
        // Amber halfway ends the first episode, leaving only the spacing to decide. For 901
        // seconds the steps are 450 and 451, so rounding loses nothing.
        clock.advance(c.after / 2);
        a.checkAlerts(amber, settings);
        clock.advance(c.after - c.after / 2);
        a.checkAlerts(red, settings);
        EXPECT_EQ(fresh.posted.size(), c.notifications) << c.after.count();
        // The next row starts from the same time of day, whatever this one added.
        clock.wallTime = start;
    }
}

TEST_F(AlertsTest, quietHours)
{
    // The starting hour is quiet and the ending hour is not. From 23 to 8 wraps past midnight, so
    // 07:59 is quiet and 08:00 is not; equal hours mean no quiet time, and 23 to 0 covers just the
    // hour from 23:00.
    const struct {
        int64_t from, to;
        std::chrono::minutes time;
        bool quiet;
    } cases[] = {
        {23, 8, 23h + 30min, true}, {23, 8, 7h + 59min, true}, {23, 8, 8h, false}, {23, 8, 22h + 59min, false},
        {9, 17, 9h, true},          {9, 17, 16h + 59min, true}, {9, 17, 17h, false}, {9, 17, 8h + 59min, false},
        {8, 8, 8h, false},          {8, 8, 3h, false},           {0, 23, 23h + 1min, false}, {23, 0, 23h + 1min, true},
    };
    for (const auto& c : cases) {
        // The time is cut to whole hours, 7h59 to 7, and the function is checked alone before the
        // same row goes through Alerts.
        EXPECT_EQ(isQuietHour(static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(c.time).count()), c.from, c.to), c.quiet)
            << c.from << "-" << c.to << " at " << c.time.count() << " min";
        // A new Alerts for each row, since an earlier row would leave its episode and its spacing
        // behind.
        FakeNotifier fresh;
        Alerts a{fresh, clock, [] { return true; }, fakeLocalize};
        at(c.time);
        a.checkAlerts(red, AlertSettings{true, true, c.from, c.to, true});
        EXPECT_EQ(fresh.posted.empty(), c.quiet) << c.from << "-" << c.to << " at " << c.time.count() << " min";
    }
}

TEST_F(AlertsTest, quietHoursOffIgnoresTheRange)
{
    at(23h + 30min);
    // The same time and range are silent in the table above; only the quiet-hours switch differs.
    alerts.checkAlerts(red, AlertSettings{true, false, 23, 8, true});
    EXPECT_EQ(centre.posted.size(), 1u);
}

TEST_F(AlertsTest, heldBackEpisodeStaysSilentUntilTheNextOne)
{
    at(23h + 30min);
    settings.quietOn = true;
    alerts.checkAlerts(red, settings);
    at(9h + 24h * 1); // quiet hours over, still red
    alerts.checkAlerts(red, settings);
    EXPECT_TRUE(centre.posted.empty());
    // Quiet hours leave no stamp, so the next episode can notify at once without waiting out the
    // spacing.
    EXPECT_EQ(alerts.lastNotified(), std::nullopt);
    alerts.checkAlerts(amber, settings);
    alerts.checkAlerts(red, settings);
    EXPECT_EQ(centre.posted.size(), 1u);
}

TEST_F(AlertsTest, notifyOffHoldsBackTheWholeEpisode)
{
    settings.notify = false;
    alerts.checkAlerts(red, settings);
    // Switching notifications on in the middle of an episode does not release it; the level has to
    // leave red first.
    settings.notify = true;
    alerts.checkAlerts(red, settings);
    EXPECT_TRUE(centre.posted.empty());
    alerts.checkAlerts(green, settings);
    alerts.checkAlerts(red, settings);
    EXPECT_EQ(centre.posted.size(), 1u);
}

TEST_F(AlertsTest, notInstalledNeverAsks)
{
    installed = false;
    alerts.checkAlerts(red, settings);
    // The check for installation comes before the permission request, so the user is not asked and
    // no attempt is stamped.
    EXPECT_EQ(centre.permissionRequests, 0);
    EXPECT_EQ(alerts.lastNotified(), std::nullopt);
}

TEST_F(AlertsTest, refusedPermissionStillStampsTheAttempt)
{
    centre.grant = false;
    alerts.checkAlerts(red, settings);
    EXPECT_EQ(centre.permissionRequests, 1);
    EXPECT_TRUE(centre.posted.empty());
    centre.grant = true;
    clock.advance(300s);
    // Green ends the refused episode and permission is now given, so only the spacing counted from
    // the refused attempt can hold this one back.
    alerts.checkAlerts(green, settings);
    alerts.checkAlerts(red, settings);
    EXPECT_TRUE(centre.posted.empty()); // within 900 s of the refused attempt
}

TEST_F(AlertsTest, respectFocusOffBreaksThrough)
{
    settings.respectFocus = false;
    alerts.checkAlerts(red, settings);
    ASSERT_EQ(centre.posted.size(), 1u);
    // The setting is handed on to the notifier with the message; it does not decide whether to
    // post.
    EXPECT_FALSE(centre.posted[0].respectFocus);
}

TEST_F(AlertsTest, amberNeverNotifies)
{
    alerts.checkAlerts(amber, settings);
    EXPECT_EQ(centre.permissionRequests, 0);
    // The level is remembered even when nothing is sent.
    EXPECT_EQ(alerts.lastLevel(), Level::warn);
}

TEST(ApplicationFolders, followTheXdgDefaults)
{
    // An empty data home falls back to .local/share in the home folder, and an empty list to the
    // two system folders. The user's folder comes first.
    EXPECT_EQ(applicationFolders("", "/home/u", ""),
              QStringList({"/home/u/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}));
    // The empty part between the two colons is dropped and does not become "/applications".
    EXPECT_EQ(applicationFolders("/d", "/home/u", "/a::/b"), QStringList({"/d/applications", "/a/applications", "/b/applications"}));
}

} // namespace
} // namespace orvane
