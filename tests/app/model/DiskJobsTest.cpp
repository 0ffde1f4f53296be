// The disk page's background jobs with stand-in work: results come back queued on the
// receiver's thread, never to a receiver that went, never from a stopped scan.
#include "app/model/DiskJobs.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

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

TEST(SMARTRead, ReportsOnlyAStatusAndOnlyFromTheLatestRead)
{
    std::atomic<int> calls{0};
    SMARTRead read([&]() -> std::optional<QString> {
        // The first read is slow and would report an outdated answer.
        if (++calls == 1) {
            QThread::msleep(200);
            return QStringLiteral("Failing");
        }
        return QStringLiteral("Verified");
    });
    QStringList statuses;
    QObject::connect(&read, &SMARTRead::statusRead, [&](const QString& status) { statuses << status; });
    read.start();
    QThread::msleep(20);
    read.start();
    test::runEventsFor(400);
    EXPECT_EQ(statuses, QStringList{"Verified"});

    SMARTRead silent([] { return std::optional<QString>(); });
    QObject::connect(&silent, &SMARTRead::statusRead, [&](const QString& status) { statuses << status; });
    silent.start();
    test::runEventsFor(100);
    EXPECT_EQ(statuses, QStringList{"Verified"});
}

} // namespace
} // namespace orvane
