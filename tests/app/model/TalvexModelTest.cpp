// The live model, headless, on a fixture machine with temporary settings and history folders.
#include "app/model/TalvexModel.h"

#include "ModelFakes.h"
#include "app/settings/AppSettings.h"
#include "support/FakeBus.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Gives each test a model with its own settings, history folder and fakes. Probing and the Wi-Fi
// name are off from the start, so a test that needs one turns it on before it creates the model.
class TalvexModelTest : public ::testing::Test {
protected:
    TalvexModelTest() : settings(AppSettings::inFolder(settingsDir.path().toStdString()))
    {
        settings->setPing(false);
        settings->setWifiName(false);
        settings->setInterval(60); // the timer stays quiet: the tests tick by hand
    }

    // A test that passes a fake clock declares it before the model and moves it between ticks, so
    // the clock has to outlive the model.
    ModelOptions options(const sys::Clock& clock = sys::SystemClock::instance())
    {
        return test::loopbackModelOptions(historyDir, notifier, runner, nl80211, clock);
    }

    // Lets the publish of the job queued by the last tick arrive.
    static bool waitForPublish(TalvexModel& model)
    {
        // Counts only signals delivered after this call. A test therefore ticks first and runs no
        // events before waiting, or the publish could be missed.
        int published = 0;
        const auto connection = QObject::connect(&model, &TalvexModel::changed, [&published] { ++published; });
        const bool arrived = test::waitUntil([&] { return published > 0; });
        // The handler refers to a local counter, so it must be gone before this function returns.
        QObject::disconnect(connection);
        return arrived;
    }

    // The settings are built from this folder's path in the constructor's initializer list, so it
    // must be declared before them.
    QTemporaryDir settingsDir;
    QTemporaryDir historyDir;
    std::unique_ptr<AppSettings> settings;
    test::RecordingNotifier notifier;
    test::CannedRunner runner;
    test::FakeNl80211 nl80211;
};

TEST_F(TalvexModelTest, createdIdleThenTheFirstTickTakesEverythingDue)
{
    settings->setWifiName(true);
    nl80211.networks["wlan0"] = "Home";
    TalvexModel model(*settings, options());
    EXPECT_EQ(model.tickCount(), 0);
    EXPECT_FALSE(model.timerRunning());

    model.start();
    EXPECT_EQ(model.tickCount(), 1);
    EXPECT_TRUE(model.timerRunning());
    // The name is there before any publish has been waited for, so the tick itself fetches it, not
    // the sampling job's result.
    EXPECT_EQ(model.wifiSSID(), QString("Home"));
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_TRUE(model.snap().sensors.cpuTemp); // the sensors were due on tick 1
    EXPECT_GT(model.snap().memory.total, 0u);
    EXPECT_EQ(model.snap().network.interface, "wlan0"); // the wired route is down
    EXPECT_EQ(model.connectionLabel(), "Wi-Fi");
    EXPECT_FALSE(model.health().empty());
    EXPECT_EQ(model.series().cpu.size(), 1u);

    model.start(); // a second start does nothing
    EXPECT_EQ(model.tickCount(), 1);
}

TEST_F(TalvexModelTest, publishesInOrderAndSignalsOncePerPublish)
{
    Thresholds red;
    // Both limits lie far below the fixture's disk use of about one half, so the first verdict is
    // already bad and an alert is due.
    red.diskWarn = 0.1;
    red.diskBad = 0.2; // the fixture's startup disk is about half full
    settings->setThresholds(red);
    TalvexModel model(*settings, options());
    std::vector<std::string> steps;
    // Runs in the middle of the publish, which lets it check what is in place by the time the
    // alert is posted.
    notifier.onRequest = [&] {
        steps.push_back("alerts");
        EXPECT_EQ(model.series().cpu.size(), 1u); // the series and the verdicts are already in place
        EXPECT_EQ(overall(model.health()), Level::bad);
    };
    model.setOnUpdate([&] { steps.push_back("onUpdate"); });
    QObject::connect(&model, &TalvexModel::changed, [&] { steps.push_back("changed"); });

    model.start();
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(steps, (std::vector<std::string>{"alerts", "onUpdate", "changed"}));
    EXPECT_EQ(notifier.posted.size(), 1u);

    model.tick();
    ASSERT_TRUE(waitForPublish(model));
    // Three steps from the first publish plus "onUpdate" and "changed" from the second make five;
    // a repeated alert would make six.
    EXPECT_EQ(steps.size(), 5u); // still red: no second alert
    EXPECT_EQ(model.series().cpu.size(), 2u);
}

TEST_F(TalvexModelTest, aDisabledModuleKeepsItsReadingAndANeverMeasuredOneStaysZero)
{
    // Memory and network are off from the first tick, so there is no earlier reading to keep and
    // they stay zero and empty.
    settings->setEnabled({Module::cpu, Module::disk});
    TalvexModel model(*settings, options());
    model.start();
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(model.snap().memory.total, 0u);
    EXPECT_TRUE(model.snap().network.interface.empty());
    EXPECT_GT(model.snap().disk.volumes.size(), 0u);

    model.setDetailed(true); // shown: everything is measured
    model.tick();
    ASSERT_TRUE(waitForPublish(model));
    const auto memory = model.snap().memory;
    EXPECT_GT(memory.total, 0u);

    model.setDetailed(false);
    model.tick();
    ASSERT_TRUE(waitForPublish(model));
    // Compares the whole memory reading with the one taken while shown: switching the details off
    // keeps the last measured values and does not clear them.
    EXPECT_EQ(model.snap().memory, memory);
}

TEST_F(TalvexModelTest, trafficOnlyOnEvenTicksWhileWanted)
{
    // The canned answer is a header line followed by one row; the ".100" after the name does not
    // appear in the resulting entry.
    runner.output = ",bytes_in,bytes_out,\nfirefox.100,5000,700,\n";
    auto o = options();
    // The tool has to exist as an executable file, but its script does nothing: the answer comes
    // from the canned runner, which also counts the runs.
    const std::filesystem::path tool = historyDir.filePath("helper").toStdString();
    std::ofstream(tool) << "#!/bin/sh\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    o.trafficTool = tool;
    TalvexModel model(*settings, o);
    model.setTrafficWanted(true);
    model.start(); // tick 1: odd
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(runner.runs, 0);
    EXPECT_TRUE(model.appTraffic().empty());
    model.tick(); // tick 2
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(runner.runs, 1);
    ASSERT_EQ(model.appTraffic().size(), 1u);
    EXPECT_EQ(model.appTraffic()[0].name, "firefox");

    // Changed before tick 3 on purpose: if the odd tick ran the helper, the list would already be
    // empty there.
    runner.output = ",bytes_in,bytes_out,\n";
    model.tick(); // tick 3: no traffic, the list stays
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(model.appTraffic().size(), 1u);
    model.tick(); // tick 4: an empty answer empties the list
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_TRUE(model.appTraffic().empty());
}

TEST_F(TalvexModelTest, historyVersionRisesOnlyWhenTheRecentPointsChange)
{
    // The clock stands still unless the test moves it, so only the advance below can complete a
    // minute.
    test::FakeClock clock;
    TalvexModel model(*settings, options(clock));
    model.start();
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(model.historyVersion(), 0);

    clock.advance(61s); // a minute of snapshots: a new point
    model.tick();
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(model.historyVersion(), 1);
    EXPECT_EQ(model.history().history().points.size(), 1u);

    // No time has passed since the last tick, so no point is added and the version stays at 1.
    model.tick();
    ASSERT_TRUE(waitForPublish(model));
    EXPECT_EQ(model.historyVersion(), 1);
}

TEST_F(TalvexModelTest, aSuspendSeenInTheClocksRunsTheSleepAndWakeSteps)
{
    test::FakeClock clock;
    TalvexModel model(*settings, options(clock));
    model.start();
    ASSERT_TRUE(waitForPublish(model));
    clock.advance(61s);
    model.tick();
    ASSERT_TRUE(waitForPublish(model));
    const auto file = model.history().url();
    // Pending writes must be finished before the file is removed; a late one would bring it back
    // and the check further down would prove nothing.
    model.history().flush();
    std::filesystem::remove(file);

    clock.boot += 30min; // the machine slept: boot time moved on, monotonic time did not
    // This tick notices the gap and runs the sleep and wake steps instead of counting itself. Two
    // ticks came before, and the wake adds the third.
    model.tick();
    EXPECT_EQ(model.tickCount(), 3); // the wake's own tick only
    EXPECT_TRUE(model.timerRunning());
    model.history().flush();
    EXPECT_TRUE(std::filesystem::exists(file)); // saved by the sleep step

    model.tick(); // the baseline was reset: no second suspend
    EXPECT_EQ(model.tickCount(), 4);
}

TEST_F(TalvexModelTest, sleepAndWakeHandlers)
{
    TalvexModel model(*settings, options());
    model.start();
    model.wake(); // a timer runs: nothing
    EXPECT_EQ(model.tickCount(), 1);

    model.sleep();
    // A second sleep in a row must do no harm, since several sources can announce the same one.
    model.sleep();
    EXPECT_FALSE(model.timerRunning());
    EXPECT_TRUE(std::filesystem::exists(model.history().url().parent_path()));

    settings->setInterval(3); // taken by the new timer
    model.wake();
    EXPECT_TRUE(model.timerRunning());
    EXPECT_EQ(model.timerIntervalMs(), 3000);
    EXPECT_EQ(model.tickCount(), 2);
    model.wake(); // did-wake then screens-did-wake: one timer, one tick
    EXPECT_EQ(model.tickCount(), 2);
}

TEST_F(TalvexModelTest, theTimerIntervalIsClampedAndTheStoredValueKept)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Stored seconds against the timer's milliseconds. Results are held between 500 and 60000, so
    // 0.01 s, which would be 10 ms, becomes 500 and 1e9 becomes 60000. NaN and both infinities
    // give 1000.
    const struct {
        double stored;
        int timerMs;
    } cases[] = {{1, 1000}, {3, 3000}, {0, 500}, {-5, 500}, {0.01, 500}, {0.5, 500}, {60, 60000}, {1e9, 60000}, {nan, 1000}, {inf, 1000}, {-inf, 1000}};
    for (const auto& c : cases) {
        settings->setInterval(c.stored);
        TalvexModel model(*settings, options());
        model.start();
        EXPECT_EQ(model.timerIntervalMs(), c.timerMs) << c.stored;
        // NaN does not equal itself, so the plain comparison would fail even when the stored value
        // was kept.
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(settings->interval()));
        else
            EXPECT_EQ(settings->interval(), c.stored);
    }
}

TEST_F(TalvexModelTest, theLatencyCadenceFollowsAChangedIntervalAtOnce)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (auto* socket = server.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });
    settings->setPing(true);
    settings->setInterval(3);
    auto o = options();
    // The probe goes to the test's own server on the loopback address, so each accepted connection
    // is one probe.
    o.latencyTarget = {"127.0.0.1", server.serverPort(), std::chrono::seconds(2)};
    TalvexModel model(*settings, o);

    model.start(); // tick 1 probes
    // Limited to half the 3 s timer period: a tick from the real timer in between would shift the
    // counts below.
    ASSERT_TRUE(test::waitUntil([&] { return model.latency().has_value(); }, 1500));
    EXPECT_GE(*model.latency(), 0);
    for (int i = 2; i <= 11; ++i) // k = 10: tick 11 probes
        model.tick();
    ASSERT_TRUE(test::waitUntil([&] { return connections == 2; }, 1500));

    // The intervals 3 and 1 with k = 10 and 30 show that probes stay about 30 s apart. The old
    // cadence would probe at tick 21, which the next loop passes, so a stale k would show up as a
    // third connection.
    settings->setInterval(1); // k = 30 at once, while the timer keeps its period
    for (int i = 12; i <= 30; ++i)
        model.tick();
    // Gives an unwanted probe time to arrive before the count is checked.
    test::runEventsFor(50);
    EXPECT_EQ(connections, 2);
    model.tick(); // tick 31
    ASSERT_TRUE(test::waitUntil([&] { return connections == 3; }, 1500));
    // The running timer keeps the period it was started with; a changed setting reaches it only
    // when a new timer is made.
    EXPECT_EQ(model.timerIntervalMs(), 3000);
}

TEST_F(TalvexModelTest, aFailedProbeClearsTheLatency)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    settings->setPing(true);
    settings->setInterval(3);
    auto o = options();
    o.latencyTarget = {"127.0.0.1", server.serverPort(), std::chrono::seconds(1)};
    TalvexModel model(*settings, o);
    model.start();
    ASSERT_TRUE(test::waitUntil([&] { return model.latency().has_value(); }));
    // With the listener gone, the probe at tick 11 is refused, and the earlier latency must not be
    // left standing.
    server.close(); // now refused
    for (int i = 2; i <= 11; ++i)
        model.tick();
    EXPECT_TRUE(test::waitUntil([&] { return !model.latency().has_value(); }));
}

// A helper that never answers: it records that it started, then sleeps.
std::filesystem::path writeHungHelper(const QTemporaryDir& dir)
{
    const std::filesystem::path tool = dir.filePath("hung-helper").toStdString();
    // The marker file is named after the script's own path plus ".started", the same name the test
    // looks for to know that the helper is running.
    std::ofstream(tool) << "#!/usr/bin/python3\nimport pathlib, sys, time\npathlib.Path(sys.argv[0] + '.started').touch()\ntime.sleep(60)\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    return tool;
}

TEST_F(TalvexModelTest, aHungHelperBlocksNeitherLaterTicksNorQuitting)
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3 for the hung helper";
    const auto tool = writeHungHelper(historyDir);
    // A limit far beyond the test: only killing the helper can end the job in time.
    sys::SpawnProcessRunner slowRunner(std::chrono::seconds(60));
    auto o = options();
    o.trafficTool = tool;
    // Replaces the canned runner with one that starts real processes, since a canned answer could
    // not hang.
    o.trafficRunner = &slowRunner;
    auto model = std::make_unique<TalvexModel>(*settings, o);
    model->setTrafficWanted(true);
    model->start();
    ASSERT_TRUE(waitForPublish(*model));
    model->tick(); // tick 2: the helper hangs on the sampling thread
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(tool.string() + ".started"); }));

    // Ticks still count while the job hangs: two before the loop and five in it make the 7 below.
    for (int i = 0; i < 5; ++i)
        model->tick(); // nothing piles up behind the hung job
    EXPECT_EQ(model->tickCount(), 7);
    test::runEventsFor(50);

    // The helper sleeps for 60 s and the runner allows as long, so returning early depends on the
    // shutdown ending the helper.
    model->shutdown();
    EXPECT_FALSE(model->timerRunning());
    model.reset();
}

// The system bus is a daemon of the test's own that hangs: it takes connections and answers
// nothing until resumed. Its `server` connection stands in for logind.
class TalvexModelOnHungSystemBus : public test::OnPrivateBus<TalvexModelTest> {
protected:
    void SetUp() override
    {
        OnPrivateBus::SetUp();
        // A skip or fatal failure in the base set-up ends only that function, so it has to be
        // checked here before the bus is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The name must be registered while the daemon still answers; after the pause this call
        // would hang as well.
        ASSERT_TRUE(server->registerService("org.freedesktop.login1"));
        // Set before a test creates its model, so that the model finds the test's bus where it
        // looks for the system bus.
        systemBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", bus().address().toStdString());
        bus().pause();
    }
    void TearDown() override
    {
        // Has to come first: the base tear-down would otherwise deal with a daemon that does not
        // answer.
        bus().resume();
        systemBus.reset();
        OnPrivateBus::TearDown();
    }

    void announceSleep()
    {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << true;
        server->send(signal);
    }

    // Optional because the bus address is known only in the set-up, and emptied in the tear-down
    // to end the override before the bus goes away.
    std::optional<test::ScopedEnv> systemBus;
};

// Bounds far beyond what either step takes: the hang they guard against has no end.
constexpr qint64 promptMs = 2000;

TEST_F(TalvexModelOnHungSystemBus, startsAndQuitsWithoutWaitingForIt)
{
    auto o = options();
    o.watchBuses = true;
    TalvexModel model(*settings, o);
    QElapsedTimer timer;
    timer.start();
    model.start();
    EXPECT_LT(timer.elapsed(), promptMs);
    EXPECT_TRUE(model.timerRunning());
    // Sampling and publishing go on although the system bus has not answered.
    ASSERT_TRUE(waitForPublish(model));

    timer.restart();
    model.shutdown();
    EXPECT_LT(timer.elapsed(), promptMs);
}

TEST_F(TalvexModelOnHungSystemBus, startsAndQuitsWhileAnyStalledBusHangs)
{
    // A second, healthy bus. A call over it later shows whether the hung one has blocked the D-Bus
    // thread that Qt shares among connections.
    test::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.start().isEmpty());
    const auto caller = sessionBus.connect("orvane-test-caller");
    test::TempTree folder;
    test::FakeBus silent(folder.root().at("/silent").string(), test::BusKind::silent);
    test::FakeBus firstLine(folder.root().at("/first-line").string(), test::BusKind::firstLine);
    test::FakeBus loginOnly(folder.root().at("/login-only").string(), test::BusKind::loginOnly);
    const struct {
        const char* name;
        std::string address;
    } cases[] = {
        {"a stopped daemon", bus().address().toStdString()},
        {"silent", silent.start().address()},
        {"answers the login's first line only", firstLine.start().address()},
        {"never answers Hello", loginOnly.start().address()},
    };
    for (const auto& c : cases) {
        // Overrides the fixture's address for one round only; it goes out of scope after the model
        // of that round has been destroyed.
        const test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", c.address);
        auto o = options();
        o.watchBuses = true;
        auto model = std::make_unique<TalvexModel>(*settings, o);
        QElapsedTimer timer;
        timer.start();
        model->start();
        EXPECT_LT(timer.elapsed(), promptMs) << c.name;
        ASSERT_TRUE(waitForPublish(*model)) << c.name;
        // Leaves time for the watch to get stuck in its connect, so that the next checks meet the
        // hang and not the moment before it.
        test::runEventsFor(300);
        // Qt's one bus thread is free for other buses.
        EXPECT_TRUE(caller->interface()->isServiceRegistered("org.freedesktop.DBus").value()) << c.name;

        timer.restart();
        model->shutdown();
        // Destroying the model is timed together with the shutdown, so a destructor waiting for
        // the bus would fail the limit too.
        model.reset();
        EXPECT_LT(timer.elapsed(), promptMs) << c.name;
    }
}

TEST_F(TalvexModelOnHungSystemBus, sleepsOnceTheBusAnswers)
{
    auto o = options();
    o.watchBuses = true;
    TalvexModel model(*settings, o);
    model.start();
    // Lets the watch begin its connect while the bus still hangs, so that it has to recover from
    // that and not merely start late.
    test::runEventsFor(100);
    bus().resume();
    // Announced until the watch, connecting once the bus answers, has heard it.
    EXPECT_TRUE(test::waitUntil([&] {
        announceSleep();
        test::runEventsFor(50);
        // The stopped timer is the visible sign that the announcement led to the sleep step.
        return !model.timerRunning();
    }));
}

} // namespace
} // namespace orvane
