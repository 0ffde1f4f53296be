/*
 * Exercises a worker that runs one job at a time on its own thread, and a detector that finds
 * suspends by comparing two clocks. Promises fix the order between the threads, so a test acts
 * only once a job is known to be running. The detector gets a fake clock whose boot time can be
 * moved alone.
 */
#include "app/model/SamplingWorker.h"
#include "app/model/SuspendDetector.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace orvane {
namespace {

using namespace std::chrono_literals;

TEST(SamplingWorker, RunsJobsInOrderOnItsOwnThread)
{
    SamplingWorker worker;
    std::promise<std::thread::id> ran;
    ASSERT_TRUE(worker.post([&] { ran.set_value(std::this_thread::get_id()); }));
    EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
}

TEST(SamplingWorker, RefusesAJobWhileThePreviousOneRuns)
{
    SamplingWorker worker;
    std::promise<void> started;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    ASSERT_TRUE(worker.post([&] {
        started.set_value();
        releaseFuture.wait();
    }));
    // Without this wait the second post could come before the first job had begun.
    started.get_future().wait();
    EXPECT_FALSE(worker.post([] {}));
    release.set_value();

    // Once the slow job is done, the next tick's job goes through again.
    bool accepted = false;
    // The worker needs a moment after the release, so refusals are retried for about 2 s.
    for (int i = 0; i < 2000 && !accepted; ++i) {
        accepted = worker.post([] {});
        if (!accepted)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(accepted);
}

TEST(SamplingWorker, StopReturnsOnceTheRunningJobEndsAndDropsWhatWaits)
{
    std::atomic<int> runs{0};
    SamplingWorker worker;
    std::promise<void> started;
    ASSERT_TRUE(worker.post([&] {
        started.set_value();
        std::this_thread::sleep_for(20ms);
        ++runs;
    }));
    started.get_future().wait();
    worker.stop();
    // The job counts only after its 20 ms sleep, so a 1 here shows that stop waited for it.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(worker.post([&] { ++runs; }));
}

TEST(SuspendDetector, SeesTheBootClockRunAheadOfTheMonotonicOne)
{
    test::FakeClock clock;
    SuspendDetector detector(clock);

    clock.advance(5s);
    EXPECT_FALSE(detector.sleptSinceLastCheck());

    clock.boot += 90s; // suspended for a minute and a half
    clock.advance(1s);
    EXPECT_TRUE(detector.sleptSinceLastCheck());
    // The check above moved the baseline, so one suspend is reported once.
    EXPECT_FALSE(detector.sleptSinceLastCheck());

    clock.boot += 30s;
    detector.reset(); // the bus already reported this one
    EXPECT_FALSE(detector.sleptSinceLastCheck());
}

} // namespace
} // namespace orvane
