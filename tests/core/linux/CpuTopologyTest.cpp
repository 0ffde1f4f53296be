/*
 * Checks how CPUs are split into performance and efficiency counts, first on the two helper
 * functions and then through CpuTopology on directory trees. The tree tests build a new
 * CpuTopology after each change, so each expectation rests on the files as they stand then.
 */
#include "core/linux/CpuTopology.h"

#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(CpuTopology, CpuListCounts)
{
    struct Case {
        const char* text;
        std::optional<int64_t> count;
    };
    // An empty list is a valid 0, while {} means no count: a reversed or open range, an empty item
    // or trailing text. 0-15,20 gives 16 + 1 = 17.
    const Case cases[] = {
        {"0-3\n", 4},       {"4-11\n", 8},   {"0-15,20\n", 17}, {"0,2,4-5\n", 4},
        {"7\n", 1},         {"\n", 0},       {"3-1\n", {}},     {"0-\n", {}},
        {"a-b\n", {}},      {"0,,1\n", {}},  {"0-3 junk\n", {}}, {"0-99999999\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseCpuListCount(c.text), c.count) << c.text;
}

TEST(CpuTopology, LevelsFromCapacities)
{
    struct Case {
        const char* name;
        std::vector<uint64_t> capacities;
        std::optional<PerfLevels> levels;
    };
    // CPUs at the lowest capacity form the second count and all above it the first: 512 three
    // times and 1024 once give 4.
    const Case cases[] = {
        {"big.LITTLE", {446, 446, 446, 446, 1024, 1024, 1024, 1024}, PerfLevels{4, 4}},
        {"three tiers: the middle counts as performance", {160, 160, 160, 160, 512, 512, 512, 1024}, PerfLevels{4, 4}},
        {"all equal", {1024, 1024, 1024}, std::nullopt},
        {"one CPU", {1024}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(perfLevelsFromCapacities(c.capacities), c.levels) << c.name;
}

TEST(CpuTopology, FixtureTrees)
{
    EXPECT_EQ(CpuTopology(test::fixtureRoot("laptop-intel-hybrid")).perfLevels(), (PerfLevels{4, 8}));
    EXPECT_EQ(CpuTopology(test::fixtureRoot("arm-biglittle")).perfLevels(), (PerfLevels{4, 4}));
    EXPECT_EQ(CpuTopology(test::fixtureRoot("vm")).perfLevels(), std::nullopt);
}

TEST(CpuTopology, HybridListsComeFirstAndUnreadableCapacitiesAreSkipped)
{
    test::TempTree scratch;
    EXPECT_EQ(CpuTopology(scratch.root()).perfLevels(), std::nullopt);
    scratch.write("/sys/devices/system/cpu/cpu0/cpu_capacity", "512\n");
    scratch.write("/sys/devices/system/cpu/cpu1/cpu_capacity", "1024\n");
    scratch.write("/sys/devices/system/cpu/cpu2/cpu_capacity", "unknown\n");
    // cpufreq is no numbered CPU; were it counted, 1 would be the lowest capacity and the result
    // {2, 1}.
    scratch.write("/sys/devices/system/cpu/cpufreq/cpu_capacity", "1\n");
    EXPECT_EQ(CpuTopology(scratch.root()).perfLevels(), (PerfLevels{1, 1}));

    // The capacity files still exist, yet this list wins, and the absent cpu_atom list counts as
    // 0.
    scratch.write("/sys/devices/cpu_core/cpus", "0-5\n");
    EXPECT_EQ(CpuTopology(scratch.root()).perfLevels(), (PerfLevels{6, 0}));
    scratch.write("/sys/devices/cpu_atom/cpus", "6-9\n");
    EXPECT_EQ(CpuTopology(scratch.root()).perfLevels(), (PerfLevels{6, 4}));
}

} // namespace
} // namespace orvane::sys
