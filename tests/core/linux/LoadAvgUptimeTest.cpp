/*
 * Feeds short texts to the parsers of /proc/loadavg and /proc/uptime, then reads fixture and
 * scratch trees through the classes over them. The parsers report a missing value as a lower count
 * or an empty optional; the classes turn a failed read into -1 for load averages and 0 for uptime.
 */
#include "core/linux/LoadAvg.h"
#include "core/linux/Uptime.h"

#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(LoadAvg, FillsTheLeadingValues)
{
    struct Case {
        const char* text;
        int count;
    };
    // The count covers the values before the first bad one, so 0.32 after x is not counted.
    const Case cases[] = {
        {"0.67 0.68 0.32 4/206 8169\n", 3}, {"0.67 0.68\n", 2}, {"", 0}, {"0.67 x 0.32\n", 1}, {"high\n", 0},
    };
    for (const Case& c : cases) {
        double loads[3] = {};
        EXPECT_EQ(parseLoadAvg(c.text, loads, 3), c.count) << c.text;
    }
    double loads[3] = {};
    ASSERT_EQ(LoadAvg(test::fixtureRoot("vm")).getloadavg(loads, 3), 3);
    EXPECT_DOUBLE_EQ(loads[2], 0.32);
    EXPECT_EQ(LoadAvg(SysRoot{"/nonexistent"}).getloadavg(loads, 3), -1);
}

TEST(LoadAvg, LastPidIsTheFifthField)
{
    EXPECT_EQ(parseLastPid("0.67 0.68 0.32 4/206 8169\n"), 8169);
    // 4/206 counts as one field, so this text has four.
    EXPECT_FALSE(parseLastPid("0.67 0.68 0.32 4/206\n"));
    EXPECT_FALSE(parseLastPid("0.67 0.68 0.32 4/206 x\n"));
    EXPECT_FALSE(parseLastPid(""));
}

TEST(Uptime, FirstFieldOrZero)
{
    EXPECT_EQ(parseUptime("508.98 3838.88\n"), 508.98);
    EXPECT_FALSE(parseUptime(""));
    EXPECT_FALSE(parseUptime("-3 1\n"));
    EXPECT_DOUBLE_EQ(Uptime(test::fixtureRoot("laptop-intel-hybrid")).systemUptime(), 183925.71);

    test::TempTree scratch;
    EXPECT_EQ(Uptime(scratch.root()).systemUptime(), 0);
    scratch.write("/proc/uptime", "garbage\n");
    EXPECT_EQ(Uptime(scratch.root()).systemUptime(), 0);
}

} // namespace
} // namespace orvane::sys
