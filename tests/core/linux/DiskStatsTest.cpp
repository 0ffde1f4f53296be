/*
 * Checks the path from the text of /proc/diskstats to bytes read and written per physical disk.
 * Parsing yields sector counters by device name, roles decide which devices count, and the sum
 * folds multipath nodes into their namespace. The first tests call these steps directly with
 * literal input; the later ones run DiskStats over fixture trees, temporary trees and the running
 * machine, where roles come from /sys/block.
 */
#include "core/linux/DiskStats.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(DiskStatsParse, ReadsSectorFieldsAndSkipsShortLines)
{
    // Sectors read are the third number after the name and sectors written the seventh, here
    // 2389818 and 544376. The sda line ends too early and sdz has a letter in the third place, so
    // each is dropped without losing the good line.
    const auto disks = parseDiskStats(" 254 0 vda 28313 6296 2389818 6174 11264 4952 544376 2073 0 4752 9298\n"
                                      "   8 0 sda 1 2 3\n"
                                      "   8 1 sdz 1 2 x 4 5 6 7 8 9 10 11\n");
    EXPECT_EQ(disks, (std::vector<DiskCounters>{{"vda", 2389818, 544376}}));
}

TEST(DiskStatsParse, MultipathHeadOfPathNodes)
{
    struct Case {
        std::string node, head;
    };
    // The head's name is the node's without its c part, so nvme12c3n2 becomes nvme12n2. Names that
    // don't fit the pattern, such as nvmeXc1n1, come back unchanged.
    const Case cases[] = {
        {"nvme0c1n1", "nvme0n1"}, {"nvme12c3n2", "nvme12n2"}, {"nvme0n1", "nvme0n1"}, {"sda", "sda"},
        {"nvmeXc1n1", "nvmeXc1n1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(multipathHead(c.node), c.head) << c.node;
}

TEST(DiskStatsSum, CountsOnlyPhysicalDisksInBytes)
{
    const std::vector<DiskCounters> counters = {
        {"sda", 100, 10}, {"sda1", 90, 9}, {"loop0", 1000, 0}, {"zram0", 500, 500}, {"dm-0", 80, 8}};
    // Devices without a role are left out, so sda1 and dm-0 don't count the same traffic a second
    // time. One sector is 512 bytes, which makes 100 sectors read 51200 bytes.
    EXPECT_EQ(physicalDiskBytes(counters, {{"sda", DiskRole::Whole}}),
              (std::vector<DiskBytes>{{"sda", 100 * 512, 10 * 512}}));
}

TEST(DiskStatsSum, NamespaceTakesTheLargerOfHeadAndPathsNeverBoth)
{
    const std::map<std::string, DiskRole> roles = {{"nvme0n1", DiskRole::Whole},
                                                   {"nvme0c0n1", DiskRole::MultipathNode},
                                                   {"nvme0c1n1", DiskRole::MultipathNode}};
    struct Case {
        const char* what;
        std::vector<DiskCounters> counters;
        DiskBytes expected;
    };
    // The paths are added up before the comparison: 30 + 10 = 40 read and 5 + 5 = 10 written. When
    // the head shows 40 and 10 as well, the result stays at 40 and 10, where adding both would
    // double it.
    const Case cases[] = {
        {"accounted on the paths", {{"nvme0n1", 0, 0}, {"nvme0c0n1", 30, 5}, {"nvme0c1n1", 10, 5}}, {"nvme0n1", 40 * 512, 10 * 512}},
        {"accounted on the head", {{"nvme0n1", 40, 10}, {"nvme0c0n1", 0, 0}, {"nvme0c1n1", 0, 0}}, {"nvme0n1", 40 * 512, 10 * 512}},
        {"accounted on both", {{"nvme0n1", 40, 10}, {"nvme0c0n1", 30, 5}, {"nvme0c1n1", 10, 5}}, {"nvme0n1", 40 * 512, 10 * 512}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(physicalDiskBytes(c.counters, roles), std::vector<DiskBytes>{c.expected}) << c.what;
}

TEST(DiskStatsFixture, WholePhysicalDisksOfEachMachine)
{
    struct Case {
        std::string machine;
        std::vector<DiskBytes> expected;
    };
    // The ull suffix keeps the products out of 32-bit int, which 40000000 * 512 would overflow.
    const Case cases[] = {
        {"vm", {{"vda", 2389818ull * 512, 544376ull * 512}}},
        {"desktop-amd",
         {{"nvme0n1", 40000000ull * 512, 30000000ull * 512},
          {"sda", 2000000ull * 512, 1000000ull * 512},
          {"sdb", 10000ull * 512, 0}}},
        {"laptop-intel-hybrid", {{"nvme0n1", 16000000ull * 512, 12000000ull * 512}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiskStats(test::fixtureRoot(c.machine)).physicalDisks(), c.expected) << c.machine;
}

TEST(DiskStatsFixture, HiddenPathNodesFoldIntoTheirNamespace)
{
    test::TempTree tree;
    tree.write("/proc/diskstats", " 259 0 nvme0n1 0 0 0 0 0 0 0 0 0 0 0\n"
                                  " 259 1 nvme0c0n1 1 0 64 0 1 0 16 0 0 0 0\n"
                                  " 259 2 nvme0c1n1 1 0 36 0 1 0 4 0 0 0 0\n");
    // All three nodes get a device entry, so the hidden flag is what tells the two paths from the
    // head. Their sectors sum to 64 + 36 = 100 read and 16 + 4 = 20 written.
    for (const std::string node : {"nvme0n1", "nvme0c0n1", "nvme0c1n1"})
        tree.makeDirectory("/sys/block/" + node + "/device");
    tree.write("/sys/block/nvme0c0n1/hidden", "1\n");
    tree.write("/sys/block/nvme0c1n1/hidden", "1\n");
    tree.write("/sys/block/nvme0n1/hidden", "0\n");
    EXPECT_EQ(DiskStats(tree.root()).physicalDisks(), (std::vector<DiskBytes>{{"nvme0n1", 100 * 512, 20 * 512}}));
}

TEST(DiskStatsFixture, RolesAreLookedUpAgainOnlyWhenTheDevicesChange)
{
    test::TempTree tree;
    const std::string vda = " 254 0 vda 10 0 100 0 1 0 20 0 0 0 0\n";
    const std::string loop0 = "   7 0 loop0 5 0 50 0 0 0 0 0 0 0 0\n";
    const std::string sdb = "   8 16 sdb 3 0 30 0 1 0 4 0 0 0 0\n";
    tree.write("/proc/diskstats", loop0 + vda);
    tree.makeDirectory("/sys/block/vda/device");
    tree.makeDirectory("/sys/block/loop0");
    const DiskStats stats(tree.root());
    EXPECT_EQ(stats.physicalDisks(), (std::vector<DiskBytes>{{"vda", 100 * 512, 20 * 512}}));

    // Counters move on every read; the roles stay as first found while the devices do.
    tree.write("/proc/diskstats", loop0 + " 254 0 vda 11 0 110 0 1 0 20 0 0 0 0\n");
    // With a device entry loop0 would now pass as a physical disk. Its absence from the next
    // result proves that the roles were not looked up again, since the device names are unchanged.
    tree.makeDirectory("/sys/block/loop0/device");
    EXPECT_EQ(stats.physicalDisks(), (std::vector<DiskBytes>{{"vda", 110 * 512, 20 * 512}}));

    tree.write("/proc/diskstats", loop0 + vda + sdb); // a disk plugged in later
    tree.makeDirectory("/sys/block/sdb/device");
    // The new sdb causes a fresh lookup that covers loop0 too, so its device entry has to go first
    // or loop0 would join the result.
    std::filesystem::remove_all(tree.root().at("/sys/block/loop0/device"));
    EXPECT_EQ(stats.physicalDisks(), (std::vector<DiskBytes>{{"vda", 100 * 512, 20 * 512}, {"sdb", 30 * 512, 4 * 512}}));

    tree.write("/proc/diskstats", loop0 + vda); // and pulled out again
    EXPECT_EQ(stats.physicalDisks(), (std::vector<DiskBytes>{{"vda", 100 * 512, 20 * 512}}));
}

TEST(DiskStatsFixture, MissingDiskstatsGivesNothing)
{
    test::TempTree tree;
    // A missing file gives no value at all, which callers can tell apart from an empty list of
    // disks.
    EXPECT_FALSE(DiskStats(tree.root()).physicalDisks());
}

TEST(DiskStatsLive, ReadsTheMachine)
{
    EXPECT_TRUE(DiskStats(SysRoot{}).physicalDisks());
}

} // namespace
} // namespace orvane::sys
