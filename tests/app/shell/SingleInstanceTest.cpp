#include "app/shell/SingleInstance.h"
#include "app/shell/WindowShot.h"
#include "core/store/RuntimeFolder.h"

#include "support/EventLoop.h"
#include "support/HelloOnlyBus.h"
#include "support/PrivateSessionBus.h"
#include "support/StoreWriters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

namespace orvane {
namespace {

QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("orvane-test-no-bus"));
}

TEST(SingleInstanceTest, SecondLaunchWithoutABusAsksTheFirstToReopen)
{
    QTemporaryDir runtime;
    SingleInstance first(noBus(), runtime.path());
    int reopened = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopened; });
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    EXPECT_EQ(QFile::permissions(runtime.path() + "/orvane") & (QFile::ReadGroup | QFile::ReadOther), 0);

    SingleInstance second(noBus(), runtime.path());
    EXPECT_EQ(second.claim(), SingleInstance::Role::second);
    EXPECT_TRUE(test::waitUntil([&] { return reopened == 1; }));
}

// Two launches on one session bus. The first runs its own thread, as another process would,
// so that it answers while the second waits for the answer.
TEST(SingleInstanceTest, SecondLaunchOnTheBusAsksTheFirstToReopen)
{
    if (!test::PrivateSessionBus::available())
        GTEST_SKIP() << "no dbus-daemon";
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.start().isEmpty());
    const auto firstConnection = bus.connect("orvane-test-first");
    const auto secondConnection = bus.connect("orvane-test-second");
    ASSERT_TRUE(firstConnection->isConnected() && secondConnection->isConnected());

    SingleInstance first(*firstConnection, {});
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    std::atomic<int> reopened = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, &first, [&] { ++reopened; }, Qt::DirectConnection);
    QThread firstThread;
    first.moveToThread(&firstThread);
    firstThread.start();

    SingleInstance second(*secondConnection, {});
    EXPECT_EQ(second.claim(), SingleInstance::Role::second);
    EXPECT_EQ(reopened, 1) << "the second launch ends only after the first has been asked";

    firstThread.quit();
    firstThread.wait();
}

// Qt's own registerService waits the library's 25 s for the bus's answer.
TEST(SingleInstanceTest, ABusThatStopsAnsweringHoldsTheClaimNoLongerThanItsLimit)
{
    const test::HelloOnlyBus stalled;
    ASSERT_TRUE(stalled.connected());
    const auto& bus = stalled.connection;
    QTemporaryDir runtime;
    SingleInstance launch(bus, runtime.path());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(launch.claim(), SingleInstance::Role::first);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(SingleInstanceTest, ALeftoverSocketOfAnEndedLaunchIsTakenOver)
{
    QTemporaryDir runtime;
    {
        SingleInstance ended(noBus(), runtime.path());
        ASSERT_EQ(ended.claim(), SingleInstance::Role::first);
    }
    QFile leftover(SingleInstance::socketPath(runtime.path()));
    leftover.open(QIODevice::WriteOnly);
    leftover.close();
    SingleInstance next(noBus(), runtime.path());
    EXPECT_EQ(next.claim(), SingleInstance::Role::first);
}

TEST(SingleInstanceTest, AFolderOthersMayEnterIsNotTrusted)
{
    QTemporaryDir runtime;
    QDir(runtime.path()).mkdir("orvane");
    QFile::setPermissions(runtime.path() + "/orvane", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadOther | QFile::ExeOther);
    SingleInstance launch(noBus(), runtime.path());
    EXPECT_EQ(launch.claim(), SingleInstance::Role::first);
    EXPECT_FALSE(QFile::exists(SingleInstance::socketPath(runtime.path())));
}

// Run as root with the user's runtime folder (sudo -E), and no runtime folder of root's own:
// a folder root made there would be root's, and the user's own launches could no longer keep
// their socket in it. Each launch is then first, as without a runtime folder.
TEST(SingleInstanceTest, RootMakesNothingInAnotherUsersRuntimeFolder)
{
    QTemporaryDir runtime;
    const auto seen = test::rootFindingAnotherUsers(runtime.path().toStdString());
    const StoreWriter rootWithoutASession{.uid = 0, .look = [seen](const std::filesystem::path& path) {
                                              return path.string().starts_with(rootsRuntimeFolder) ? std::nullopt : seen.look(path);
                                          }};
    SingleInstance first(noBus(), runtime.path(), rootWithoutASession);
    EXPECT_EQ(first.claim(), SingleInstance::Role::first);
    SingleInstance second(noBus(), runtime.path(), rootWithoutASession);
    EXPECT_EQ(second.claim(), SingleInstance::Role::first);
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
}

TEST(WindowShotTest, PicksTheLargestVisibleWindowAndTheFirstOfEqualOnes)
{
    QWidget small, firstLarge, secondLarge, hiddenHuge;
    small.resize(100, 100);
    firstLarge.resize(300, 200);
    secondLarge.resize(200, 300);
    hiddenHuge.resize(900, 900);
    for (QWidget* window : {&small, &firstLarge, &secondLarge})
        window->show();
    EXPECT_EQ(largestVisibleWindow({&small, &firstLarge, &secondLarge, &hiddenHuge}), &firstLarge);
    EXPECT_EQ(largestVisibleWindow({&hiddenHuge}), nullptr);
}

} // namespace
} // namespace orvane
