/*
 * Checks how CPUSampler turns cumulative tick counters into shares of busy time, first with queued
 * fake answers, then with /proc/stat in fixture and scratch trees, and last on the running
 * machine. A share needs two samples, so the tests take a baseline first and judge the next
 * reading. Much of the rest is about when that baseline is replaced and when it survives: a
 * changed processor count replaces it, a failed read does not.
 */
#include "core/sampling/CPUSampler.h"

#include "FakePlatform.h"
#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Ticks = std::vector<ProcessorTicks>;

// The queue and the sysctl fake have to come before the sampler, because its constructor call uses
// both and the fake load port keeps a reference to the queue. That reference also means a Harness
// must not be copied or moved.
struct Harness {
    std::deque<std::optional<Ticks>> queue;
    test::FakeSysctl sysctl;
    CPUSampler sampler;

    explicit Harness(int32_t perf = 4, int32_t eff = 8)
        : sampler(make(queue, sysctl, perf, eff))
    {
    }

    static CPUSampler make(std::deque<std::optional<Ticks>>& queue, test::FakeSysctl& sysctl, int32_t perf, int32_t eff)
    {
        // The core counts are set before the sampler exists because it reads them only once.
        sysctl.set("hw.perflevel0.logicalcpu", perf);
        sysctl.set("hw.perflevel1.logicalcpu", eff);
        return CPUSampler(std::make_unique<test::FakeProcessorLoad>(queue), sysctl, std::make_unique<test::FakeLoadAvg>());
    }

    // Queues one answer and consumes it straight away, so each call is exactly one sample.
    CPUReading next(std::optional<Ticks> ticks)
    {
        queue.push_back(std::move(ticks));
        return sampler.sample();
    }
};

TEST(CPUSampler, FirstSampleIsTheBaselineWithCountsAndLoadsFilled)
{
    Harness h;
    const CPUReading first = h.next(Ticks{{1, 1, 1, 1}, {2, 2, 2, 2}});
    EXPECT_EQ(first.total, 0);
    EXPECT_TRUE(first.cores.empty());
    EXPECT_EQ(first.perfCores, 4);
    EXPECT_EQ(first.effCores, 8);
    EXPECT_EQ(first.loadAvg, (std::vector<double>{1.5, 2.5, 3.5}));

    // The first processor gained one user tick and nothing else, so it was fully busy; the second
    // gained one idle tick.
    const CPUReading second = h.next(Ticks{{2, 1, 1, 1}, {2, 2, 3, 2}});
    EXPECT_EQ(second.cores, (std::vector<double>{1.0, 0.0}));
}

TEST(CPUSampler, DifferencesAndShares)
{
    struct Case {
        const char* name;
        Ticks before, after;
        double total, user, system;
        std::vector<double> cores;
    };
    // Ticks are in the order user, system, idle, nice, and nice is counted as user. In the first
    // case 30 + 10 of 100 ticks give user 0.4, system adds 0.1, and the total is 0.5. Differences
    // are taken modulo 2^32: from UINT32_MAX - 5 to 5 is 11 ticks, matched by 11 idle ones. When
    // every counter wraps, user gains 10 and the others 1 each, so 12 of 13 ticks are busy. A
    // processor without ticks has share 0 instead of dividing by zero.
    const Case cases[] = {
        {"user 30 system 10 idle 50 nice 10", {{100, 100, 100, 100}}, {{130, 110, 150, 110}}, 0.5, 0.4, 0.1, {0.5}},
        {"user counter wraps at 2^32", {{UINT32_MAX - 5, 0, 0, 0}}, {{5, 0, 11, 0}}, 0.5, 0.5, 0, {0.5}},
        {"every counter wraps", {{UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX}}, {{9, 0, 0, 0}}, 12.0 / 13, 11.0 / 13, 1.0 / 13, {12.0 / 13}},
        {"no ticks anywhere", {{7, 7, 7, 7}, {8, 8, 8, 8}}, {{7, 7, 7, 7}, {8, 8, 8, 8}}, 0, 0, 0, {0, 0}},
        {"an idle processor beside a busy one", {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 0, 0}, {50, 50, 0, 0}}, 1, 0.5, 0.5, {0, 1}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.next(c.before);
        const CPUReading r = h.next(c.after);
        EXPECT_DOUBLE_EQ(r.total, c.total) << c.name;
        EXPECT_DOUBLE_EQ(r.user, c.user) << c.name;
        EXPECT_DOUBLE_EQ(r.system, c.system) << c.name;
        ASSERT_EQ(r.cores.size(), c.cores.size()) << c.name;
        for (size_t i = 0; i < c.cores.size(); ++i)
            EXPECT_DOUBLE_EQ(r.cores[i], c.cores[i]) << c.name << " core " << i;
    }
}

TEST(CPUSampler, ProcessorCountChangeReportsZerosOnceThenMeasuresAgain)
{
    Harness h;
    h.next(Ticks{{0, 0, 0, 0}, {0, 0, 0, 0}});
    const CPUReading changed = h.next(Ticks{{10, 0, 10, 0}, {10, 0, 10, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(changed.total, 0);
    EXPECT_TRUE(changed.cores.empty());
    EXPECT_EQ(changed.perfCores, 4);
    // Measured against the three-processor sample, which became the new baseline: the first gained
    // 10 user and 10 idle ticks, the others only idle ones.
    const CPUReading after = h.next(Ticks{{20, 0, 20, 0}, {10, 0, 20, 0}, {0, 0, 10, 0}});
    EXPECT_EQ(after.cores, (std::vector<double>{0.5, 0, 0}));
}

TEST(CPUSampler, FailedCallGivesTheZeroReadingAndKeepsTheBaseline)
{
    Harness h;
    h.next(Ticks{{0, 0, 0, 0}});
    const CPUReading failed = h.next(std::nullopt);
    // A failed call gives the plain default, without even the core counts the sampler already
    // knows.
    EXPECT_EQ(failed, CPUReading{});
    EXPECT_EQ(failed.perfCores, 0);
    EXPECT_EQ(failed.loadAvg, (std::vector<double>{0, 0, 0}));
    // Still compared with the sample from before the failure: 30 + 10 + 10 busy ticks of 100.
    const CPUReading next = h.next(Ticks{{30, 10, 50, 10}});
    EXPECT_DOUBLE_EQ(next.total, 0.5);
}

TEST(CPUSampler, CoreCountsAreReadOnceAndSignExtended)
{
    // As a 64-bit value -1 must stay -1; widened without its sign it would become 4294967295.
    Harness h(-1, 0);
    EXPECT_EQ(h.sampler.perfCores(), -1);
    h.sysctl.set("hw.perflevel0.logicalcpu", int32_t(16));
    EXPECT_EQ(h.next(Ticks{{0, 0, 0, 0}}).perfCores, -1);
}

TEST(CPUSampler, FixtureTrees)
{
    struct Case {
        const char* machine;
        int64_t perf, eff;
    };
    const Case cases[] = {{"vm", 0, 0}, {"laptop-intel-hybrid", 4, 8}, {"arm-biglittle", 4, 4}};
    for (const Case& c : cases) {
        CPUSampler sampler(test::fixtureRoot(c.machine));
        EXPECT_EQ(sampler.perfCores(), c.perf) << c.machine;
        EXPECT_EQ(sampler.effCores(), c.eff) << c.machine;
        const CPUReading first = sampler.sample();
        EXPECT_TRUE(first.cores.empty()) << c.machine;
        EXPECT_EQ(first.loadAvg.size(), 3u) << c.machine;
        // The tree does not move: no ticks, so every share is 0.
        const CPUReading second = sampler.sample();
        // Zero ticks still give one entry per processor; only a reading without a usable baseline
        // has an empty list.
        EXPECT_FALSE(second.cores.empty()) << c.machine;
        EXPECT_EQ(second.total, 0) << c.machine;
    }
    EXPECT_DOUBLE_EQ(CPUSampler(test::fixtureRoot("laptop-intel-hybrid")).sample().loadAvg[0], 2.41);
}

TEST(CPUSampler, GarbledOrMissingStatFailsTheCall)
{
    test::TempTree scratch;
    CPUSampler sampler(scratch.root());
    EXPECT_EQ(sampler.sample(), CPUReading{});

    scratch.write("/proc/stat", "cpu0 100 0 100 800 0 0 0 0 0 0\n");
    sampler.sample();
    scratch.write("/proc/stat", "cpu0 100 0 1");
    EXPECT_EQ(sampler.sample(), CPUReading{});
    // Only the summed "cpu" line is there. Without a line for a single processor the read counts
    // as failed.
    scratch.write("/proc/stat", "cpu  1 2 3 4 5 6 7 8 9 10\nbtime 1\n");
    EXPECT_EQ(sampler.sample(), CPUReading{});
    // The baseline from before the failures still holds.
    scratch.write("/proc/stat", "cpu0 150 0 110 840 0 0 0 0 0 0\n");
    // 50 user and 10 system ticks against 40 idle ones: 60 / 100.
    EXPECT_DOUBLE_EQ(sampler.sample().total, 0.6);
}

TEST(CPUSampler, StatWithIowaitSteppingBack)
{
    test::TempTree scratch;
    CPUSampler sampler(scratch.root());
    scratch.write("/proc/stat", "cpu0 100 0 100 800 90 0 0 0 0 0\ncpu1 0 0 0 1000 0 0 0 0 0 0\n");
    sampler.sample();
    // cpu0's iowait drops by 80 while 20 ticks of work pass: without the hold, the idle sum
    // would fall by 80 and wrap into a huge idle difference.
    scratch.write("/proc/stat", "cpu0 120 0 100 800 10 0 0 0 0 0\ncpu1 0 0 0 1100 0 0 0 0 0 0\n");
    const CPUReading r = sampler.sample();
    ASSERT_EQ(r.cores.size(), 2u);
    // The idle sum is held at 890 instead of falling to 810, leaving 20 busy ticks and no idle
    // ones.
    EXPECT_DOUBLE_EQ(r.cores[0], 1.0);
    EXPECT_DOUBLE_EQ(r.cores[1], 0.0);
}

TEST(CPUSampler, LiveMachine)
{
    CPUSampler sampler(sys::SysRoot{});
    EXPECT_GE(sampler.perfCores(), 0);
    EXPECT_GE(sampler.effCores(), 0);
    sampler.sample();
    // Taken right after the baseline, possibly with no tick between them, so only ranges and sums
    // can be checked.
    const CPUReading r = sampler.sample();
    EXPECT_FALSE(r.cores.empty());
    EXPECT_EQ(r.loadAvg.size(), 3u);
    EXPECT_GE(r.total, 0);
    EXPECT_LE(r.total, 1);
    EXPECT_NEAR(r.user + r.system, r.total, 1e-12);
    for (double core : r.cores) {
        EXPECT_GE(core, 0);
        EXPECT_LE(core, 1);
    }
}

} // namespace
} // namespace orvane
