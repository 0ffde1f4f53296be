// Sleep and wake announcements against private buses started by the test.
#include "app/model/SleepWatch.h"

#include "support/FakeBus.h"
#include "support/HelloOnlyBus.h"
#include "support/HeardDiagnostics.h"
#include "support/PrivateSessionBus.h"
#include "support/TempTree.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// A bound far beyond what starting or ending the watch takes: the hang it guards against has no end.
constexpr qint64 promptMs = 2000;

QDBusConnection noBus(const char* name) { return QDBusConnection(QString::fromLatin1(name)); }

// The watch's system bus is the test's bus at its address; its session bus is `client` or
// none. The announcements come from `server`.
class SleepWatchTest : public test::OnPrivateBus<> {
protected:
    void announce(const QString& path, const QString& interface, const QString& name, bool value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal << value;
        ASSERT_TRUE(server->send(signal));
    }
    void announceLogind(bool start)
    {
        announce("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", start);
    }
    void count(SleepWatch& watch)
    {
        QObject::connect(&watch, &SleepWatch::sleeping, [this] { ++sleeping; });
        QObject::connect(&watch, &SleepWatch::waking, [this] { ++waking; });
    }

    int sleeping = 0;
    int waking = 0;
};

TEST_F(SleepWatchTest, logindPrepareForSleepOnTheSystemBus)
{
    ASSERT_TRUE(server->registerService("org.freedesktop.login1"));
    SleepWatch watch(bus().address(), noBus("orvane-no-session-bus"));
    count(watch);
    ASSERT_TRUE(test::waitUntil([&] { return watch.watchesSystemBus(); }));
    test::runEventsFor(50); // the match rule reaches the bus
    announceLogind(true);
    ASSERT_TRUE(test::waitUntil([&] { return sleeping == 1; }));
    announceLogind(false);
    ASSERT_TRUE(test::waitUntil([&] { return waking == 1; }));
    EXPECT_EQ(sleeping, 1);
}

TEST_F(SleepWatchTest, aHungSystemBusIsWatchedOnceItAnswers)
{
    ASSERT_TRUE(server->registerService("org.freedesktop.login1"));
    bus().pause();
    QElapsedTimer timer;
    timer.start();
    SleepWatch watch(bus().address(), noBus("orvane-no-session-bus"));
    EXPECT_LT(timer.elapsed(), promptMs);
    count(watch);
    test::runEventsFor(300);
    EXPECT_FALSE(watch.watchesSystemBus());

    bus().resume();
    ASSERT_TRUE(test::waitUntil([&] { return watch.watchesSystemBus(); }));
    test::runEventsFor(50);
    announceLogind(true);
    EXPECT_TRUE(test::waitUntil([&] { return sleeping == 1; }));
}

TEST_F(SleepWatchTest, endsAtOnceWhileTheSystemBusHangs)
{
    bus().pause();
    auto watch = std::make_unique<SleepWatch>(bus().address(), noBus("orvane-no-session-bus"));
    test::runEventsFor(100);
    QElapsedTimer timer;
    timer.start();
    watch.reset();
    EXPECT_LT(timer.elapsed(), promptMs);
    bus().resume();
}

TEST_F(SleepWatchTest, theSessionBusIsHeardWhileTheSystemBusHangs)
{
    test::PrivateSessionBus systemBus;
    ASSERT_FALSE(systemBus.start().isEmpty());
    systemBus.pause();
    ASSERT_TRUE(server->registerService("org.gnome.ScreenSaver"));
    SleepWatch watch(systemBus.address(), *client);
    count(watch);
    test::runEventsFor(50);
    announce("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", true);
    EXPECT_TRUE(test::waitUntil([&] { return sleeping == 1; }));
    EXPECT_FALSE(watch.watchesSystemBus());
}

// The stalled system buses are fakes on a socket in a folder of the test's own.
TEST_F(SleepWatchTest, aStalledSystemBusHoldsNeitherThisThreadNorTheSessionBus)
{
    ASSERT_TRUE(server->registerService("org.gnome.ScreenSaver"));
    for (const auto& stalled : test::stalledBuses) {
        test::TempTree folder;
        test::FakeBus systemBus(folder.root().at("/bus").string(), stalled.kind);
        ASSERT_TRUE(systemBus.start().listening());
        QElapsedTimer timer;
        timer.start();
        auto watch = std::make_unique<SleepWatch>(QString::fromStdString(systemBus.address()), *client);
        EXPECT_LT(timer.elapsed(), promptMs) << stalled.name;
        sleeping = 0;
        count(*watch);
        test::runEventsFor(300); // the watch is deep in its connect by now
        // Qt's one bus thread still carries the session bus's calls and signals.
        EXPECT_TRUE(client->interface()->isServiceRegistered("org.gnome.ScreenSaver").value()) << stalled.name;
        announce("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", true);
        EXPECT_TRUE(test::waitUntil([&] { return sleeping == 1; })) << stalled.name;
        EXPECT_FALSE(watch->watchesSystemBus()) << stalled.name;

        timer.restart();
        watch.reset();
        EXPECT_LT(timer.elapsed(), promptMs) << stalled.name;
    }
}

TEST_F(SleepWatchTest, aStalledSystemBusIsGivenUpPastTheLimit)
{
    test::HeardDiagnostics heard;
    // Said as a warning the first time only.
    const auto said = [&] {
        return heard.count(diag::Area::desktop, diag::Severity::warning, "system bus did not answer")
            + heard.count(diag::Area::desktop, diag::Severity::debug, "system bus did not answer");
    };
    for (const auto& stalled : test::stalledBuses) {
        const size_t before = said();
        test::TempTree folder;
        test::FakeBus systemBus(folder.root().at("/bus").string(), stalled.kind);
        ASSERT_TRUE(systemBus.start().listening());
        SleepWatch watch(QString::fromStdString(systemBus.address()), noBus("orvane-no-session-bus"), nullptr, 200ms);
        EXPECT_TRUE(test::waitUntil([&] { return said() > before; })) << stalled.name;
        EXPECT_FALSE(watch.watchesSystemBus()) << stalled.name;
    }
}

TEST_F(SleepWatchTest, logindOnAFakeBusThatAnswersAsADaemonDoes)
{
    test::TempTree folder;
    test::FakeBus systemBus(folder.root().at("/bus").string(), test::BusKind::answers);
    ASSERT_TRUE(systemBus.start().listening());
    SleepWatch watch(QString::fromStdString(systemBus.address()), noBus("orvane-no-session-bus"));
    count(watch);
    EXPECT_TRUE(test::waitUntil([&] { return sleeping == 1; }));
    EXPECT_TRUE(watch.watchesSystemBus());
}

TEST_F(SleepWatchTest, screenSaversOnTheSessionBusOnAnyPath)
{
    ASSERT_TRUE(server->registerService("org.gnome.ScreenSaver"));
    SleepWatch watch(QString(), *client);
    count(watch);
    test::runEventsFor(50);
    announce("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", true);
    ASSERT_TRUE(test::waitUntil([&] { return sleeping == 1; }));
    announce("/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", false);
    ASSERT_TRUE(test::waitUntil([&] { return waking == 1; }));
}

TEST_F(SleepWatchTest, anotherSenderCannotPutItToSleep)
{
    SleepWatch watch(bus().address(), *client);
    count(watch);
    ASSERT_TRUE(test::waitUntil([&] { return watch.watchesSystemBus(); }));
    test::runEventsFor(50);
    // The announcing connection owns neither the screen saver's name nor logind's.
    announce("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", true);
    announceLogind(true);
    test::runEventsFor(300);
    EXPECT_EQ(sleeping, 0);
}

// Taken only from the name's owner of the moment: after the name changes hands, the one who
// left it is not heard, and the one who took it is.
TEST_F(SleepWatchTest, aScreenSaverIsHeardFromTheNamesOwnerOnly)
{
    const auto third = bus().connect("orvane-test-third");
    ASSERT_TRUE(server->registerService("org.freedesktop.ScreenSaver"));
    SleepWatch watch(QString(), *client);
    count(watch);
    test::runEventsFor(50);
    announce("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", true);
    ASSERT_TRUE(test::waitUntil([&] { return sleeping == 1; }));

    ASSERT_TRUE(server->unregisterService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(third->registerService("org.freedesktop.ScreenSaver"));
    test::runEventsFor(50);
    announce("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", false);
    test::runEventsFor(300);
    EXPECT_EQ(waking, 0) << "the old owner was heard";
    QDBusMessage signal = QDBusMessage::createSignal("/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged");
    signal << false;
    ASSERT_TRUE(third->send(signal));
    EXPECT_TRUE(test::waitUntil([&] { return waking == 1; }));
}

// Connecting a signal by service name, Qt asks for the name's owner with a call that waits
// the library's 25 s, and holds its one D-Bus thread meanwhile.
TEST(SleepWatch, aSessionBusThatStopsAnsweringHoldsNothing)
{
    const test::HelloOnlyBus stalled;
    ASSERT_TRUE(stalled.connected());
    const auto& sessionBus = stalled.connection;
    QElapsedTimer timer;
    timer.start();
    auto watch = std::make_unique<SleepWatch>(QStringLiteral("unix:path=/nonexistent/orvane-bus"), sessionBus);
    test::runEventsFor(50);
    watch.reset();
    EXPECT_LT(timer.elapsed(), promptMs);
}

TEST(SleepWatch, noBusAtAll)
{
    SleepWatch watch(QStringLiteral("unix:path=/nonexistent/orvane-bus"), noBus("orvane-none"));
    int sleeping = 0;
    QObject::connect(&watch, &SleepWatch::sleeping, [&] { ++sleeping; });
    test::runEventsFor(50);
    EXPECT_EQ(sleeping, 0);
    EXPECT_FALSE(watch.watchesSystemBus());
}

} // namespace
} // namespace orvane
