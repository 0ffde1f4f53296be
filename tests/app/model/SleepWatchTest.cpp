// Sleep and wake announcements against a private bus started by the test.
#include "app/model/SleepWatch.h"

#include "support/PrivateSessionBus.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <memory>

namespace orvane {
namespace {

// The watch listens on `client`; the announcements come from `server`.
class SleepWatchTest : public test::OnPrivateBus<> {
protected:
    void announce(const QString& path, const QString& interface, const QString& name, bool value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal << value;
        ASSERT_TRUE(server->send(signal));
    }
};

TEST_F(SleepWatchTest, logindPrepareForSleepOnTheSystemBus)
{
    ASSERT_TRUE(server->registerService("org.freedesktop.login1"));
    SleepWatch watch(*client, QDBusConnection(QStringLiteral("orvane-no-session-bus")));
    int sleeping = 0, waking = 0;
    QObject::connect(&watch, &SleepWatch::sleeping, [&] { ++sleeping; });
    QObject::connect(&watch, &SleepWatch::waking, [&] { ++waking; });
    test::runEventsFor(50); // the match rule reaches the bus
    announce("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", true);
    ASSERT_TRUE(test::waitUntil([&] { return sleeping == 1; }));
    announce("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", false);
    ASSERT_TRUE(test::waitUntil([&] { return waking == 1; }));
    EXPECT_EQ(sleeping, 1);
}

TEST_F(SleepWatchTest, screenSaversOnTheSessionBusOnAnyPath)
{
    ASSERT_TRUE(server->registerService("org.gnome.ScreenSaver"));
    SleepWatch watch(QDBusConnection(QStringLiteral("orvane-no-system-bus")), *client);
    int sleeping = 0, waking = 0;
    QObject::connect(&watch, &SleepWatch::sleeping, [&] { ++sleeping; });
    QObject::connect(&watch, &SleepWatch::waking, [&] { ++waking; });
    test::runEventsFor(50);
    announce("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", true);
    ASSERT_TRUE(test::waitUntil([&] { return sleeping == 1; }));
    announce("/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", false);
    ASSERT_TRUE(test::waitUntil([&] { return waking == 1; }));
}

TEST_F(SleepWatchTest, anotherSenderCannotPutItToSleep)
{
    SleepWatch watch(*client, *client);
    int sleeping = 0;
    QObject::connect(&watch, &SleepWatch::sleeping, [&] { ++sleeping; });
    test::runEventsFor(50);
    // The announcing connection does not own the screen saver's name.
    announce("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", true);
    test::runEventsFor(300);
    EXPECT_EQ(sleeping, 0);
}

TEST(SleepWatch, noBusAtAll)
{
    SleepWatch watch(QDBusConnection(QStringLiteral("orvane-none-1")), QDBusConnection(QStringLiteral("orvane-none-2")));
    int sleeping = 0;
    QObject::connect(&watch, &SleepWatch::sleeping, [&] { ++sleeping; });
    test::runEventsFor(50);
    EXPECT_EQ(sleeping, 0);
}

} // namespace
} // namespace orvane
