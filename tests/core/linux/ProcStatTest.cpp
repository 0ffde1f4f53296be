/*
 * Follows processor times from the text of /proc/stat to the 32-bit tick counts that are reported.
 * Parsing gives times per processor and the boot time, the times are folded into user, system,
 * idle and nice sums, and the load object holds back sums that went down before cutting them. That
 * object remembers the sums of earlier calls, so successive calls on one object belong together.
 */
#include "core/linux/ProcStat.h"

#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::sys {
namespace {

// The smallest value that no longer fits into 32 bits.
constexpr uint64_t twoTo32 = uint64_t(1) << 32;

TEST(ProcStat, ParsesCpuLinesInFileOrderAndBootTime)
{
    const auto fields = parseProcStatFields("cpu  10 0 20 300 4 5 6 7 0 0\n"
                                            "cpu0 1 2 3 4 5 6 7 8 9 10\n"
                                            "cpu2 11 12 13 14\n"
                                            "intr 5 0 0\n"
                                            "btime 1797478008\n");
    ASSERT_TRUE(fields.cpus);
    ASSERT_EQ(fields.cpus->size(), 2u);
    // The first number is the processor's own, then come the first eight fields; the 9 and 10 at
    // the end of the line are dropped.
    EXPECT_EQ((*fields.cpus)[0], (CpuTimes{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // An old kernel's four-field line: the missing fields are 0.
    EXPECT_EQ((*fields.cpus)[1], (CpuTimes{2, 11, 12, 13, 14, 0, 0, 0, 0}));
    EXPECT_EQ(fields.bootTime, 1797478008);
}

TEST(ProcStat, GarbledCpuLinesFailTheWholeProcessorList)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // One bad line voids the whole list, even after a good one, so a processor cannot go missing
    // unnoticed. The total line does not count as a processor.
    const Case cases[] = {
        {"empty file", ""},
        {"only the total line", "cpu  1 2 3 4 5 6 7 8 0 0\nbtime 5\n"},
        {"short line", "cpu0 1 2 3 4\ncpu1 1 2 3\nbtime 5\n"},
        {"non-numeric field", "cpu0 1 2 3 4\ncpu1 1 x 3 4\nbtime 5\n"},
        {"negative field", "cpu0 1 2 3 4\ncpu1 1 -2 3 4\nbtime 5\n"},
        {"bad processor number", "cpu0x 1 2 3 4\nbtime 5\n"},
        {"truncated mid-line", "cpu0 1 2 3 4 5 6 7 8 0 0\ncpu1 1 2"},
    };
    for (const Case& c : cases) {
        const auto fields = parseProcStatFields(c.text);
        EXPECT_FALSE(fields.cpus) << c.name;
    }
    // The two results fail separately: three fields void the processor list, yet the boot time is
    // still read.
    EXPECT_EQ(parseProcStatFields("cpu0 1 2 3\nbtime 77\n").bootTime, 77);
    EXPECT_FALSE(parseProcStatFields("cpu0 1 2 3 4\nbtime soon\n").bootTime);
}

TEST(ProcStat, TickSumsFoldIrqIntoSystemAndIowaitIntoIdleAndLeaveStealOut)
{
    // System is 20 + 2 + 3 = 25 and idle is 500 + 30 = 530. The large steal of 999 would stand out
    // in any sum it got into.
    const CpuTimes times{0, 100, 7, 20, 500, 30, 2, 3, 999};
    const TickSums sums = tickSums(times);
    EXPECT_EQ(sums.user, 100u);
    EXPECT_EQ(sums.system, 25u);
    EXPECT_EQ(sums.idle, 530u);
    EXPECT_EQ(sums.nice, 7u);
}

TEST(ProcessorLoad, ClampsSumsThatStepBackPerProcessorBeforeCuttingTo32Bits)
{
    ProcessorLoad load(SysRoot{"/nonexistent"});
    // cpu1's iowait steps back by 40 while its idle goes on by 10; cpu0 is not affected.
    const auto first = load.ticksFrom({{0, 10, 0, 10, 1000, 50, 0, 0, 0}, {1, 10, 0, 10, 1000, 100, 0, 0, 0}});
    // cpu1's idle sum goes from 1100 to 1070. In unsigned 32-bit arithmetic that step of -30 would
    // look like an advance of 4294967266 ticks, which is why the old sum is held.
    const auto second = load.ticksFrom({{0, 20, 0, 10, 1010, 50, 0, 0, 0}, {1, 20, 0, 10, 1010, 60, 0, 0, 0}});
    EXPECT_EQ(second[0].idle, 1060u);
    EXPECT_EQ(second[1].idle, 1100u); // held, not 1070
    // Once the sum passes its held value again it is reported as read.
    const auto third = load.ticksFrom({{0, 20, 0, 10, 1010, 50, 0, 0, 0}, {1, 20, 0, 10, 1100, 60, 0, 0, 0}});
    EXPECT_EQ(third[1].idle, 1160u);
    EXPECT_EQ(first[1].user, 10u);
}

TEST(ProcessorLoad, HeldSumsAreKeyedByProcessorAndDroppedWhenTheSetChanges)
{
    ProcessorLoad load(SysRoot{"/nonexistent"});
    load.ticksFrom({{0, 0, 0, 0, 500, 0, 0, 0, 0}, {1, 0, 0, 0, 900, 0, 0, 0, 0}});
    // Same count, other processors (cpu1 went offline, cpu2 came online): nothing is held.
    const auto swapped = load.ticksFrom({{0, 0, 0, 0, 600, 0, 0, 0, 0}, {2, 0, 0, 0, 100, 0, 0, 0, 0}});
    // Matched by position, cpu2 would have been held at the 900 of cpu1.
    EXPECT_EQ(swapped[1].idle, 100u);
    // A processor less: nothing is held either.
    const auto fewer = load.ticksFrom({{0, 0, 0, 0, 50, 0, 0, 0, 0}});
    // cpu0 stood at 600 before, so 50 shows that even a processor that stayed starts over.
    EXPECT_EQ(fewer[0].idle, 50u);
}

TEST(ProcessorLoad, CutsSumsToTheLow32Bits)
{
    ProcessorLoad load(SysRoot{"/nonexistent"});
    // User keeps only the 5 above 2^32, system just fits and stays whole, and idle is 7 + 2. The
    // result lists user, system, idle, nice, unlike the input.
    const auto ticks = load.ticksFrom({{0, twoTo32 + 5, 1, twoTo32 - 1, 7, 2, 0, 0, 0}});
    EXPECT_EQ(ticks[0], (ProcessorTicks{5, uint32_t(twoTo32 - 1), 9, 1}));
}

TEST(ProcessorLoad, ReadsFixtureTreesAndFailsWithoutProcessors)
{
    const std::pair<const char*, size_t> machines[] = {{"vm", 8}, {"laptop-intel-hybrid", 12}, {"arm-biglittle", 8}};
    for (const auto& [machine, count] : machines) {
        ProcessorLoad load(test::fixtureRoot(machine));
        const auto ticks = load.processorLoadInfo();
        ASSERT_TRUE(ticks) << machine;
        EXPECT_EQ(ticks->size(), count) << machine;
    }
    ProcessorLoad vm(test::fixtureRoot("vm"));
    // cpu7 of the vm tree: user 4099, system 2420 + 40 softirq, idle 43937 + 285 iowait; steal left out.
    EXPECT_EQ(vm.processorLoadInfo()->at(7), (ProcessorTicks{4099, 2460, 44222, 0}));

    test::TempTree scratch;
    // Neither a missing stat file nor one with only the total line may pass for a machine with an
    // empty processor list.
    EXPECT_FALSE(ProcessorLoad(scratch.root()).processorLoadInfo());
    scratch.write("/proc/stat", "cpu  1 2 3 4\nbtime 5\n");
    EXPECT_FALSE(ProcessorLoad(scratch.root()).processorLoadInfo());
}

} // namespace
} // namespace orvane::sys
