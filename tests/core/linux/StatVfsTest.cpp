/*
 * Checks file system sizes from three sides: the parser of the tab-separated table, a port that
 * answers from a fixture tree, and one on the live system.
 */
#include "core/linux/StatVfs.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(StatVfsTable, ParsesTabSeparatedLinesAndSkipsTheRest)
{
    // Tabs alone separate the columns, so a mount point may contain a blank. A line with a column
    // missing or with text for a number is dropped whole, without ending the parse.
    const auto table = parseStatVfsTable("# mount point\tblocks\tbfree\tbavail\tfrsize\n"
                                         "/\t100\t50\t40\t4096\n"
                                         "/mnt/Data Disk\t10\t5\t5\t512\n"
                                         "/short\t1\t2\t3\n"
                                         "/bad\t1\tx\t3\t4\n"
                                         "\n");
    EXPECT_EQ(table, (std::map<std::string, VfsStats>{{"/", {100, 50, 40, 4096}}, {"/mnt/Data Disk", {10, 5, 5, 512}}}));
}

TEST(StatVfsFixture, AnswersFromTheTreeAndFailsForUnknownPoints)
{
    const auto port = makeStatVfs(test::fixtureRoot("vm"));
    EXPECT_EQ(port->stat("/"), (VfsStats{10000000, 9331400, 3130000, 4096}));
    EXPECT_FALSE(port->stat("/home"));
}

TEST(StatVfsLive, RootHasNoMoreFreeThanTotal)
{
    // A default SysRoot stands for the running system, so only relations that hold everywhere are
    // checked.
    const auto stats = makeStatVfs(SysRoot{})->stat("/");
    ASSERT_TRUE(stats);
    EXPECT_GT(stats->blocks, 0u);
    EXPECT_LE(stats->availableBlocks, stats->blocks);
    EXPECT_GT(stats->fragmentSize, 0u);
}

} // namespace
} // namespace orvane::sys
