#include "core/linux/KeptFile.h"

#include "core/linux/ReadFile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace orvane::sys {
namespace {

TEST(KeptFile, ReadsTheWholeFileAnewEachTime)
{
    test::TempTree tree;
    tree.write("/proc/loadavg", "0.10 0.20 0.30 1/100 42\n");
    const KeptFile file(tree.root().at("/proc/loadavg"));
    EXPECT_EQ(file.read(), "0.10 0.20 0.30 1/100 42\n");

    // Rewritten in place, as the kernel's files change under an open descriptor.
    tree.write("/proc/loadavg", "1.5 1.0 0.5 2/101 43\n");
    EXPECT_EQ(file.read(), "1.5 1.0 0.5 2/101 43\n");

    tree.write("/proc/loadavg", "");
    EXPECT_EQ(file.read(), "");
}

// Around the sizes where a read may end the file (half a page) and where the buffer grows.
TEST(KeptFile, ReadsFilesOfEverySizeWhole)
{
    test::TempTree tree;
    const KeptFile file(tree.root().at("/proc/diskstats"));
    for (const size_t size : {1, 2047, 2048, 2049, 4095, 4096, 4097, 6144, 10'000}) {
        const std::string text(size, 'x');
        tree.write("/proc/diskstats", text);
        EXPECT_EQ(file.read(), text) << size;
    }
}

TEST(KeptFile, AMissingFileGivesNothingUntilItAppears)
{
    test::TempTree tree;
    const KeptFile file(tree.root().at("/sys/block/zram0/mm_stat"));
    EXPECT_FALSE(file.read());
    EXPECT_FALSE(file.read());
    tree.write("/sys/block/zram0/mm_stat", "1 2 3\n");
    EXPECT_EQ(file.read(), "1 2 3\n");
}

TEST(KeptFile, MovingHandsTheOpenFileOver)
{
    test::TempTree tree;
    tree.write("/proc/uptime", "12.5 40.0\n");
    KeptFile first(tree.root().at("/proc/uptime"));
    ASSERT_TRUE(first.read());
    KeptFile second = std::move(first);
    EXPECT_EQ(second.read(), "12.5 40.0\n");
    KeptFile third(tree.root().at("/missing"));
    third = std::move(second);
    EXPECT_EQ(third.read(), "12.5 40.0\n");
}

// procfs hands a list longer than a page over in several reads; read again from the start it
// is produced afresh. The kernel's list of ciphers does not change while the test runs.
TEST(KeptFile, LiveProcfsListsMatchAFreshRead)
{
    const auto fresh = readFile("/proc/crypto");
    if (!fresh || fresh->size() <= 4096)
        GTEST_SKIP() << "no procfs list longer than a page here";
    const KeptFile ciphers("/proc/crypto");
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(ciphers.read(), *fresh) << round;
}

} // namespace
} // namespace orvane::sys
