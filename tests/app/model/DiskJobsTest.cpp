// The disk page's background jobs with stand-in work: results come back queued on the
// receiver's thread, never to a receiver that went, never from a stopped scan.
#include "app/model/DiskJobs.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

#include <QThread>

namespace orvane {
namespace {

using test::waitUntil;

// A scan that reports one folder once released, or ends when stopped; it notes its thread's
// nice value and whether it saw the stop.
struct HeldScan {
    std::atomic<bool> release{false};
    std::atomic<bool> sawStop{false};
    std::atomic<int> nice{-100};

    BigFolderScan::Find find()
    {
        return [this](const std::atomic<bool>& stop) -> std::optional<std::vector<BigFolder>> {
            nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
            while (!release && !stop)
                QThread::msleep(2);
            if (stop) {
                sawStop = true;
                return std::nullopt;
            }
            return std::vector<BigFolder>{{"/home/u/.cache/big", 6'000'000'000}};
        };
    }
};

TEST(BigFolderScan, HandsTheResultBackOnTheReceiversThreadAtLowerPriority)
{
    HeldScan held;
    BigFolderScan scan(held.find());
    std::vector<std::vector<BigFolder>> results;
    QObject::connect(&scan, &BigFolderScan::finished, [&](const std::vector<BigFolder>& folders) {
        EXPECT_EQ(QThread::currentThread(), scan.thread());
        results.push_back(folders);
    });
    ASSERT_TRUE(scan.start());
    EXPECT_TRUE(scan.isRunning());
    EXPECT_FALSE(scan.start()); // one scan at a time
    held.release = true;
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results[0], (std::vector<BigFolder>{{"/home/u/.cache/big", 6'000'000'000}}));
    EXPECT_FALSE(scan.isRunning());
    EXPECT_GE(held.nice, 10);
    EXPECT_TRUE(scan.start()); // the next scan from here
    test::runEventsFor(50);
    EXPECT_EQ(results.size(), 2u);
}

TEST(BigFolderScan, AStoppedScanEndsAndReportsNothing)
{
    HeldScan held;
    BigFolderScan scan(held.find());
    int reports = 0;
    QObject::connect(&scan, &BigFolderScan::finished, [&] { ++reports; });
    scan.start();
    scan.stop();
    EXPECT_FALSE(scan.isRunning());
    ASSERT_TRUE(waitUntil([&] { return held.sawStop.load(); }));
    test::runEventsFor(50);
    EXPECT_EQ(reports, 0);
}

TEST(BigFolderScan, AReceiverThatWentGetsNothingAndTheWalkEnds)
{
    HeldScan held;
    auto page = std::make_unique<QObject>();
    auto* scan = new BigFolderScan(held.find(), page.get());
    int reports = 0;
    QObject::connect(scan, &BigFolderScan::finished, page.get(), [&] { ++reports; });
    scan->start();
    page.reset();
    ASSERT_TRUE(waitUntil([&] { return held.sawStop.load(); }));
    test::runEventsFor(50);
    EXPECT_EQ(reports, 0);
}

// A SMART read that says nothing until released, as a helper does while the disk service
// keeps silent; it counts its runs and the most of them at once.
struct SilentRead {
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    QString answer = QStringLiteral("Verified");

    SMARTRead::Read read()
    {
        return [this]() -> std::optional<QString> {
            ++runs;
            const int now = ++running;
            for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
            }
            while (!release)
                QThread::msleep(2);
            --running;
            return answer;
        };
    }
};

TEST(SMARTRead, VisitsWhileAReadRunsTakeItsResultAndAScanDoesNotWaitBehindIt)
{
    SilentRead silent;
    std::vector<std::unique_ptr<SMARTRead>> visits;
    QStringList statuses;
    for (int visit = 0; visit < 15; ++visit) {
        visits.push_back(std::make_unique<SMARTRead>(silent.read()));
        QObject::connect(visits.back().get(), &SMARTRead::statusRead, [&](const QString& status) { statuses << status; });
        visits.back()->start();
        test::runEventsFor(5);
    }
    HeldScan held;
    BigFolderScan scan(held.find());
    bool scanned = false;
    QObject::connect(&scan, &BigFolderScan::finished, [&] { scanned = true; });
    scan.start();
    EXPECT_TRUE(waitUntil([&] { return held.nice != -100; }, 1000)) << "the scan waits behind SMART reads";
    held.release = true;
    silent.release = true;
    ASSERT_TRUE(waitUntil([&] { return statuses.size() == 15; }));
    ASSERT_TRUE(waitUntil([&] { return scanned; })) << "the walk must be over before `held` goes";
    EXPECT_EQ(silent.runs, 1);
    EXPECT_EQ(silent.mostAtOnce, 1);
    EXPECT_EQ(statuses, QStringList(15, "Verified"));

    // Once it has answered, the next visit asks again.
    silent.answer = QStringLiteral("Failing");
    visits.front()->start();
    ASSERT_TRUE(waitUntil([&] { return statuses.size() == 16; }));
    EXPECT_EQ(statuses.back(), "Failing");
    EXPECT_EQ(silent.runs, 2);
}

TEST(SMARTRead, ReportsOnlyAStatusAndNeverToAReaderThatWent)
{
    SilentRead silent;
    auto gone = std::make_unique<SMARTRead>(silent.read());
    int reports = 0;
    QObject::connect(gone.get(), &SMARTRead::statusRead, [&] { ++reports; });
    gone->start();
    ASSERT_TRUE(waitUntil([&] { return silent.runs == 1; }));
    gone.reset();
    SMARTRead stays(silent.read());
    QStringList statuses;
    QObject::connect(&stays, &SMARTRead::statusRead, [&](const QString& status) { statuses << status; });
    stays.start();
    stays.start(); // a second start while it waits changes nothing
    silent.release = true;
    ASSERT_TRUE(waitUntil([&] { return !statuses.isEmpty(); }));
    test::runEventsFor(50);
    EXPECT_EQ(statuses, QStringList{"Verified"});
    EXPECT_EQ(reports, 0);

    SMARTRead quiet([] { return std::optional<QString>(); });
    QObject::connect(&quiet, &SMARTRead::statusRead, [&](const QString& status) { statuses << status; });
    quiet.start();
    test::runEventsFor(100);
    EXPECT_EQ(statuses, QStringList{"Verified"});
}

} // namespace
} // namespace orvane
