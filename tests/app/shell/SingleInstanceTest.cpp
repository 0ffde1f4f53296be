#include "app/shell/SingleInstance.h"
#include "app/shell/WindowShot.h"

#include "support/EventLoop.h"
#include "support/HeardDiagnostics.h"
#include "support/HelloOnlyBus.h"
#include "support/PrivateSessionBus.h"
#include "support/StoreWriters.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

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
class SingleInstanceOnABus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::PrivateSessionBus::available())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_FALSE(bus.start().isEmpty());
        firstConnection = bus.connect("orvane-test-first");
        secondConnection = bus.connect("orvane-test-second");
        ASSERT_TRUE(firstConnection->isConnected() && secondConnection->isConnected());
        first = std::make_unique<SingleInstance>(*firstConnection, QString());
        QObject::connect(first.get(), &SingleInstance::reopenRequested, first.get(), [this] { ++reopened; },
                         Qt::DirectConnection);
    }
    void TearDown() override
    {
        firstThread.quit();
        firstThread.wait();
    }

    // The first launch answers from here on.
    void runFirst()
    {
        first->moveToThread(&firstThread);
        firstThread.start();
    }

    test::PrivateSessionBus bus;
    std::unique_ptr<QDBusConnection> firstConnection;
    std::unique_ptr<QDBusConnection> secondConnection;
    std::unique_ptr<SingleInstance> first;
    std::atomic<int> reopened = 0;
    QThread firstThread;
};

TEST_F(SingleInstanceOnABus, SecondLaunchAsksTheFirstToReopen)
{
    ASSERT_EQ(first->claim(), SingleInstance::Role::first);
    runFirst();
    SingleInstance second(*secondConnection, {});
    EXPECT_EQ(second.claim(), SingleInstance::Role::second);
    EXPECT_EQ(reopened, 1) << "the second launch ends only after the first has been asked";
}

// The bus grants the name only after the first launch stopped waiting and went on as first:
// later launches then find the name, and must reach the first through it.
TEST_F(SingleInstanceOnABus, ANameGrantedLateStillSendsTheSecondLaunchToTheFirst)
{
    // The daemon, stopped for 3 s, answers RequestName after that.
    bus.pause();
    std::thread answersLate([this] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        bus.resume();
    });
    const auto role = first->claim();
    answersLate.join();
    ASSERT_EQ(role, SingleInstance::Role::first);
    const auto granted = [this] {
        return secondConnection->interface()->isServiceRegistered(QString::fromLatin1(SingleInstance::busName)).value();
    };
    ASSERT_TRUE(test::waitUntil(granted));
    runFirst();
    SingleInstance second(*secondConnection, {});
    EXPECT_EQ(second.claim(), SingleInstance::Role::second);
    EXPECT_EQ(reopened, 1);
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

// Without a session bus the private folder is the only way two launches meet; where it is
// refused, each launch runs as first, and the log says once why.
TEST(SingleInstanceTest, AFolderNotThisUsersAloneIsNotTrustedAndTheLogSaysSo)
{
    const struct {
        const char* name;
        std::function<bool(const QString&)> put; // false where the case cannot be made
    } cases[] = {
        {"open to others", [](const QString& folder) {
             return QDir().mkdir(folder) && QFile::setPermissions(folder, ownerOnly | QFile::ReadOther | QFile::ExeOther);
         }},
        {"a file", [](const QString& folder) {
             QFile file(folder);
             return file.open(QIODevice::WriteOnly);
         }},
        {"a link to a private folder", [](const QString& folder) {
             const QString real = folder + ".real";
             return QDir().mkdir(real) && QFile::setPermissions(real, ownerOnly) && QFile::link(real, folder);
         }},
        // Only root can hand a folder to another user.
        {"another user's", [](const QString& folder) {
             return QDir().mkdir(folder) && QFile::setPermissions(folder, ownerOnly)
                 && ::chown(folder.toLocal8Bit().constData(), 65534, 65534) == 0;
         }},
    };
    for (const auto& c : cases) {
        QTemporaryDir runtime;
        const QString folder = runtime.path() + "/orvane";
        if (!c.put(folder))
            continue;
        const test::HeardDiagnostics heard;
        for (int launch = 0; launch < 2; ++launch) {
            SingleInstance instance(noBus(), runtime.path());
            EXPECT_EQ(instance.claim(), SingleInstance::Role::first) << c.name;
        }
        EXPECT_FALSE(QFile::exists(SingleInstance::socketPath(runtime.path()))) << c.name;
        EXPECT_EQ(heard.count(diag::Area::desktop, diag::Severity::warning,
                              folder.toStdString() + " is no folder of this user's alone"),
                  1u)
            << c.name;
        EXPECT_EQ(heard.count(diag::Area::desktop, diag::Severity::warning, "a second launch will not reach this one"), 1u)
            << c.name;
    }
}

// Run as root with the user's runtime folder (sudo -E), and no runtime folder of root's own:
// a folder root made there would be root's, and the user's own launches could no longer keep
// their socket in it. Each launch is then first, as without a runtime folder.
TEST(SingleInstanceTest, RootMakesNothingInAnotherUsersRuntimeFolder)
{
    QTemporaryDir runtime;
    const auto rootWithoutASession = test::rootFindingAnotherUsersWithoutASession(runtime.path().toStdString());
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
